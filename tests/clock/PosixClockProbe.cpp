// The C library's other clocks, as a Linux library imports them.
#include <sys/time.h>
#include <time.h>

#include <cstdint>

#include "ProbeExport.h"

// Returns microseconds since the epoch; tv_sec is widened to 64 bits before it is scaled.
PROBE_EXPORT int64_t probeGettimeofday() {
    timeval t{};
    gettimeofday(&t, nullptr);
    return int64_t(t.tv_sec) * 1'000'000 + t.tv_usec;
}

PROBE_EXPORT int64_t probeTime() {
    time_t stored = 0;
    const time_t answered = time(&stored);
    // Returns -1 when the value time() returns differs from the value it stores through its
    // pointer.
    return answered == stored ? int64_t(answered) : -1;
}

PROBE_EXPORT int64_t probeTimespecGet() {
    timespec t{};
    // timespec_get returns TIME_UTC on success; any other answer gives -1 instead of nanoseconds.
    return timespec_get(&t, TIME_UTC) == TIME_UTC ? int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec : -1;
}
