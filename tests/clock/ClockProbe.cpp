// A small library that reads every clock a plugin may read, each through the library's own import
// of it, for the tests to see what the library sees.
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <cstdint>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int64_t nanosecondsOf(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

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
    return clock_gettime(clockid_t(clock), &t) == 0 ? nanosecondsOf(t) : -1;
}

PROBE_EXPORT int64_t probeGettimeofday() {
    timeval t{};
    gettimeofday(&t, nullptr);
    return int64_t(t.tv_sec) * 1'000'000 + t.tv_usec;
}

PROBE_EXPORT int64_t probeTime() {
    time_t stored = 0;
    const time_t answered = time(&stored);
    return answered == stored ? int64_t(answered) : -1;
}

PROBE_EXPORT int64_t probeTimespecGet() {
    timespec t{};
    return timespec_get(&t, TIME_UTC) == TIME_UTC ? nanosecondsOf(t) : -1;
}
