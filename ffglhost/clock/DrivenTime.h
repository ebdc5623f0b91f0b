// The host's time as the driven clocks answer it. One time serves every driven library: the
// functions that stand in for the system clocks are plain functions and carry no context.
#pragma once

#include <cstdint>

namespace ffglhost::drivenTime {

constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
// Monotonic clocks read a day after an imagined boot plus the host's time: a reading of 0 means
// "nothing read yet" to many clocks, and a real monotonic clock has been counting since boot.
constexpr int64_t monotonicStart = 86'400 * nanosecondsPerSecond;
// Real-time clocks read 2024-01-01 00:00:00 UTC plus the host's time, so that any date or seed a
// plugin takes from them is the same on every render.
constexpr int64_t realTimeStart = 1'704'067'200 * nanosecondsPerSecond;
// Host times beyond this many seconds either way are refused: 31 years keep every clock's
// arithmetic far from overflow.
constexpr double maxSeconds = 1e9;

// False, and nothing changes, for a value that is not finite or beyond maxSeconds.
bool setSeconds(double seconds);
double seconds();

int64_t monotonicNanoseconds();
int64_t realTimeNanoseconds();

// A reading split into whole seconds (rounded down) and nanoseconds in [0, 1e9), as timespec and
// timeval want it even before the epoch.
struct SplitTime {
    int64_t seconds;
    int64_t nanoseconds;
};
SplitTime split(int64_t nanoseconds);

}  // namespace ffglhost::drivenTime
