#include "FrameClock.h"

#include <chrono>
#include <cmath>

#include "FrameContext.h"

namespace fx {

namespace {

// A bar-phase change this small is jitter in the host's float, not a moving transport.
constexpr float phaseEpsilon = 1e-6f;
// A drop of the phase by more than half a bar is the transport wrapping into the next bar; a smaller
// drop is the host scrubbing backwards.
constexpr float wrapThreshold = 0.5f;
constexpr double beatsPerBar = 4.0;

}  // namespace

double monotonicSeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameClock::advance(double now, float hostBpm, float hostBarPhase, FrameContext& frame) {
    double step = 0.0;
    if (lastClock > 0.0) {
        const double gap = now - lastClock;
        // After a pause the effect starts over; a full step keeps time-based motion going at once.
        frame.restart = gap > pauseThreshold;
        step = frame.restart ? maxStep : (gap <= 0.0 ? 0.0 : (gap < maxStep ? gap : maxStep));
    } else {
        frame.restart = true;
    }
    lastClock = now;

    frame.frameIndex = frameCount;
    ++frameCount;

    elapsed += step;
    frame.time = elapsed;
    frame.dt = static_cast<float>(step);

    const bool tempoUsable = std::isfinite(hostBpm) && hostBpm > 1.0f && hostBpm < 1000.0f;
    frame.bpm = tempoUsable ? hostBpm : defaultBpm;

    if (std::isfinite(hostBarPhase) && std::fabs(hostBarPhase - lastBarPhase) > phaseEpsilon) {
        if (hostBarPhase < lastBarPhase - wrapThreshold) barCount += 1.0;
        hostBeat = true;
        lastBarPhase = hostBarPhase;
        beat = (static_cast<double>(hostBarPhase) + barCount) * beatsPerBar;
    } else if (!hostBeat) {
        beat += static_cast<double>(frame.bpm) * step / 60.0;
    }
    frame.beat = beat;
}

}  // namespace fx
