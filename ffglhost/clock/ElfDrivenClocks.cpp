// The stand-ins for the Linux clock functions that a library imports from libc and libstdc++.
#include <sys/time.h>
#include <time.h>

#include <chrono>

#include "DrivenClocks.h"
#include "DrivenTime.h"

namespace ffglhost::clockimports {

namespace {

using drivenTime::monotonicNanoseconds;
using drivenTime::realTimeNanoseconds;

// Static member functions without arguments: a plain function of the same return type is called
// the same way.
std::chrono::steady_clock::time_point drivenSteadyNow() noexcept {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(monotonicNanoseconds()));
}

std::chrono::system_clock::time_point drivenSystemNow() noexcept {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(realTimeNanoseconds())));
}

timespec toTimespec(int64_t nanoseconds) {
    const auto split = drivenTime::split(nanoseconds);
    timespec out{};
    out.tv_sec = time_t(split.seconds);
    out.tv_nsec = long(split.nanoseconds);
    return out;
}

// International atomic time runs ahead of UTC by the leap seconds since 1972: 37 in 2024.
constexpr int64_t taiAheadOfUtc = 37 * drivenTime::nanosecondsPerSecond;

int drivenClockGettime(clockid_t clock, timespec* out) {
    switch (clock) {
        case CLOCK_MONOTONIC:
        case CLOCK_MONOTONIC_RAW:
        case CLOCK_MONOTONIC_COARSE:
        case CLOCK_BOOTTIME:
        case CLOCK_BOOTTIME_ALARM:
            *out = toTimespec(monotonicNanoseconds());
            return 0;
        case CLOCK_REALTIME:
        case CLOCK_REALTIME_COARSE:
        case CLOCK_REALTIME_ALARM:
            *out = toTimespec(realTimeNanoseconds());
            return 0;
        case CLOCK_TAI:
            *out = toTimespec(realTimeNanoseconds() + taiAheadOfUtc);
            return 0;
        default:
            // CPU-time clocks and clocks of other processes are no part of a render's time.
            return clock_gettime(clock, out);
    }
}

int drivenGettimeofday(timeval* out, void* zone) {
    if (zone != nullptr) {
        // The obsolete time zone answer has nothing to do with the time; the real one gives it.
        timeval ignored{};
        gettimeofday(&ignored, zone);
    }
    if (out != nullptr) {
        const auto split = drivenTime::split(realTimeNanoseconds());
        out->tv_sec = time_t(split.seconds);
        out->tv_usec = suseconds_t(split.nanoseconds / 1000);
    }
    return 0;
}

time_t drivenTimeNow(time_t* out) {
    const auto now = time_t(drivenTime::split(realTimeNanoseconds()).seconds);
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

int drivenTimespecGet(timespec* out, int base) {
    if (base != TIME_UTC) {
        return 0;
    }
    *out = toTimespec(realTimeNanoseconds());
    return base;
}

}  // namespace

const std::vector<DrivenClock>& drivenClocks() {
    static const std::vector<DrivenClock> clocks{
        {"_ZNSt6chrono3_V212steady_clock3nowEv", functionAddress(&drivenSteadyNow), true},
        {"_ZNSt6chrono3_V212system_clock3nowEv", functionAddress(&drivenSystemNow), true},
        {"clock_gettime", functionAddress(&drivenClockGettime), true},
        {"gettimeofday", functionAddress(&drivenGettimeofday), true},
        {"time", functionAddress(&drivenTimeNow), true},
        {"timespec_get", functionAddress(&drivenTimespecGet), true},
    };
    return clocks;
}

}  // namespace ffglhost::clockimports
