// A library that reads the monotonic clock without importing any clock function: a system call of
// its own, as a library with a statically linked clock would.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "ProbeExport.h"

PROBE_EXPORT int64_t probeRawMonotonic() {
    timespec t{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
