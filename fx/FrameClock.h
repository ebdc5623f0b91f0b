// Turns the irregular rhythm of host frames into a bounded time step, an accumulated effect time, a
// frame counter, pause detection and a beat that follows the host's bar phase when it sends one.
// Inputs are explicit (a clock reading, the host's tempo and bar phase) so the rules can be checked
// without sleeping; the frame code feeds it the operating system's monotonic clock.
#pragma once

#include <cstdint>

namespace fx {

struct FrameContext;

// Monotonic clock of the operating system, in seconds.
double monotonicSeconds();

struct FrameClock {
    double lastClock = 0.0;  // reading of the previous accepted frame; 0 when there is none
    double elapsed = 0.0;
    uint64_t frameCount = 0;
    double beat = 0.0;
    float lastBarPhase = 0.0f;
    double barCount = 0.0;
    bool hostBeat = false;

    static constexpr double pauseThreshold = 0.6;
    static constexpr double maxStep = 0.1;
    static constexpr float defaultBpm = 120.0f;

    // The next frame reports a restart with a step of 0; everything else carries on.
    void restart() { lastClock = 0.0; }

    // Fills time, dt, restart, frameIndex, bpm and beat of the frame.
    void advance(double now, float hostBpm, float hostBarPhase, FrameContext& frame);
};

}  // namespace fx
