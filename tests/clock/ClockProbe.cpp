// The clocks every probe library reads, on every system, each through the library's own imports:
// std::chrono and clock_gettime as the C++ and C runtimes supply them.
#include <time.h>

#include <chrono>
#include <cstdint>

#include "ProbeExport.h"

PROBE_EXPORT int64_t probeSteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PROBE_EXPORT int64_t probeSystemNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Nanoseconds, or -1 when the clock refuses.
PROBE_EXPORT int64_t probeClockGettime(int clock) {
    timespec t{};
    return clock_gettime(clockid_t(clock), &t) == 0 ? int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec : -1;
}
