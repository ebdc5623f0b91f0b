/*
 * Stores the host's time as one atomic nanosecond count. The monotonic and real-time readings both
 * add their fixed start to that same count.
 */
#include "DrivenTime.h"

#include <atomic>
#include <cmath>

namespace ffglhost::drivenTime {

namespace {
// Written by the host's thread, read by whichever thread the plugin reads its clock on.
std::atomic<int64_t> hostNanoseconds{0};
}  // namespace

// Example: 1.5 stores 1,500,000,000 ns. NaN, infinities and 2e9 are refused and leave the stored
// time unchanged.
bool setSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxSeconds) {
        return false;
    }
    hostNanoseconds.store(std::llround(seconds * double(nanosecondsPerSecond)), std::memory_order_relaxed);
    return true;
}

double seconds() {
    return double(hostNanoseconds.load(std::memory_order_relaxed)) / double(nanosecondsPerSecond);
}

int64_t monotonicNanoseconds() {
    return monotonicStart + hostNanoseconds.load(std::memory_order_relaxed);
}

int64_t realTimeNanoseconds() {
    return realTimeStart + hostNanoseconds.load(std::memory_order_relaxed);
}

// Corrects the rounding toward zero of / and %: -1,500,000,000 ns gives whole -1 and rest
// -500,000,000, which becomes -2 and 500,000,000.
SplitTime split(int64_t nanoseconds) {
    int64_t whole = nanoseconds / nanosecondsPerSecond;
    int64_t rest = nanoseconds % nanosecondsPerSecond;
    if (rest < 0) {
        whole -= 1;
        rest += nanosecondsPerSecond;
    }
    return SplitTime{whole, rest};
}

}  // namespace ffglhost::drivenTime
