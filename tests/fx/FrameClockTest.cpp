/*
 * Checks how the frame clock turns each frame's host readings of clock, tempo and bar phase into a
 * step, accumulated time, frame count and beat. Each test drives one clock through the tick
 * helper, which writes one frame into a freshly cleared context. It then compares what advance
 * produced against worked numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "FrameClock.h"
#include "FrameContext.h"

namespace {

using fx::FrameClock;
using fx::FrameContext;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One frame at clock reading now with the host's tempo and bar phase as the SDK presets them.
FrameContext tick(FrameClock& clock, double now, float bpm = 120.0f, float phase = 0.0f) {
    // Starting from a cleared context each time means every field checked afterwards was written
    // by advance, not left over from an earlier frame.
    FrameContext frame = FrameContext::cleared();
    clock.advance(now, bpm, phase, frame);
    return frame;
}

TEST(FrameClock, FirstFrameRestartsWithoutStepping) {
    FrameClock clock;
    // The first reading, whatever its value, only sets the reference: nothing is stepped, and time
    // and beat start at zero.
    const FrameContext first = tick(clock, 5.0);
    EXPECT_TRUE(first.restart);
    EXPECT_EQ(first.dt, 0.0f);
    EXPECT_EQ(first.frameIndex, 0u);
    EXPECT_EQ(first.time, 0.0);
    EXPECT_EQ(first.beat, 0.0);
}

TEST(FrameClock, StepFollowsTheGapBetweenFrames) {
    // Readings are chosen so that the difference is exact where a boundary is tested.
    const struct {
        const char* name;
        double first, second;
        bool restart;
        float dt;
    } cases[] = {
        {"16 ms apart", 1.0, 1.016, false, 0.016f},
        {"just under the step cap", 1.0, 1.0625, false, 0.0625f},
        {"250 ms apart caps the step", 1.0, 1.25, false, 0.1f},
        {"exactly the pause threshold is no pause", 0.6, 1.2, false, 0.1f},
        {"700 ms apart is a pause", 1.0, 1.7, true, 0.1f},
        {"clock stands still", 1.0, 1.0, false, 0.0f},
        {"clock goes backwards", 1.0, 0.5, false, 0.0f},
    };
    // The rows pin the step cap at 0.1 s and the pause threshold at 0.6 s: a 0.6 s gap is capped
    // but no restart, 0.7 s is both, and a zero or backward gap gives a zero step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        tick(clock, c.first);
        const FrameContext second = tick(clock, c.second);
        EXPECT_EQ(second.restart, c.restart);
        EXPECT_NEAR(second.dt, c.dt, 1e-6f);
        EXPECT_EQ(second.frameIndex, 1u);
        EXPECT_NEAR(second.time, second.dt, 1e-7);  // dt is the same step in single precision
    }
}

TEST(FrameClock, TimeAccumulatesAndTheBeatRunsFreeAtTheTempo) {
    FrameClock clock;
    FrameContext frame{};
    // 61 readings from 2.0 to 3.0: the first restarts with a zero step and the other 60 each add
    // 1/60 s, so time reaches 1.0 and the beat 120 / 60 × 1.0 = 2.0.
    for (int i = 0; i <= 60; ++i) frame = tick(clock, 2.0 + i / 60.0);
    EXPECT_EQ(frame.frameIndex, 60u);
    EXPECT_NEAR(frame.time, 1.0, 1e-9);
    EXPECT_NEAR(frame.beat, 2.0, 1e-9);  // one second at 120 beats per minute
}

TEST(FrameClock, UnusableTempoFallsBackTo120) {
    const struct {
        float host;
        float bpm;
    } cases[] = {
        {128.0f, 128.0f}, {999.5f, 999.5f}, {1.5f, 1.5f},  {1000.0f, 120.0f}, {1.0f, 120.0f},
        {0.0f, 120.0f},   {-90.0f, 120.0f}, {nan, 120.0f}, {inf, 120.0f},     {-inf, 120.0f},
    };
    // The rows keep 1.5 and 999.5 while 1 and 1000 fall back, so both ends of the accepted range
    // are exclusive; zero, negatives and non-finite values fall back too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        FrameClock clock;
        tick(clock, 1.0, c.host);
        const FrameContext frame = tick(clock, 1.05, c.host);
        EXPECT_EQ(frame.bpm, c.bpm);
        // The free-running beat moves at the tempo actually used, not at the host's raw value.
        EXPECT_NEAR(frame.beat, c.bpm * frame.dt / 60.0, 1e-6);
    }
}

TEST(FrameClock, BeatFollowsTheHostsBarPhase) {
    const struct {
        const char* name;
        std::vector<float> phases;
        std::vector<double> beats;
    } cases[] = {
        {"a wrap starts a new bar", {0.9f, 0.1f, 0.2f}, {3.6, 4.4, 4.8}},
        {"two wraps count two bars", {0.8f, 0.1f, 0.7f, 0.05f}, {3.2, 4.4, 6.8, 8.2}},
        {"a small step back is no new bar", {0.5f, 0.45f}, {2.0, 1.8}},
        {"a stopped transport holds the beat", {0.3f, 0.3f, 0.3f}, {1.2, 1.2, 1.2}},
        {"jitter below the epsilon is no movement", {0.5f, 0.5000001f}, {2.0, 2.0}},
        {"a NaN phase is ignored", {0.25f, nan, 0.5f}, {1.0, 1.0, 2.0}},
    };
    // Readings 50 ms apart, four beats to a bar, so beat = bars × 4 + phase × 4; e.g. 0.9 gives
    // 3.6, then a wrap to 0.1 gives 4 + 0.4 = 4.4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        for (size_t i = 0; i < c.phases.size(); ++i) {
            const FrameContext frame = tick(clock, 1.0 + 0.05 * static_cast<double>(i), 120.0f, c.phases[i]);
            EXPECT_NEAR(frame.beat, c.beats[i], 1e-6) << "frame " << i;
        }
    }
}

TEST(FrameClock, PhaseThatNeverLeavesZeroKeepsTheBeatFreeRunning) {
    FrameClock clock;
    // After 0.05 s at 120 bpm the free beat is 2 × 0.05 = 0.1.
    tick(clock, 1.0, 120.0f, 0.0f);
    const FrameContext frame = tick(clock, 1.05, 120.0f, 0.0f);
    EXPECT_NEAR(frame.beat, 0.1, 1e-9);
    EXPECT_FALSE(clock.hostBeat);
}

TEST(FrameClock, RestartInTheMiddleOfARunKeepsTimeFramesAndBeat) {
    FrameClock clock;
    tick(clock, 1.0);
    const FrameContext before = tick(clock, 1.05);
    // restart() only makes the next frame a restart: it steps nothing, yet the frame count still
    // advances by one.
    clock.restart();
    const FrameContext after = tick(clock, 1.06);
    EXPECT_TRUE(after.restart);
    EXPECT_EQ(after.dt, 0.0f);
    EXPECT_EQ(after.time, before.time);
    EXPECT_EQ(after.frameIndex, before.frameIndex + 1);
    EXPECT_EQ(after.beat, before.beat);
}

TEST(FrameClock, MonotonicSecondsNeverGoBack) {
    const double a = fx::monotonicSeconds();
    const double b = fx::monotonicSeconds();
    EXPECT_GT(a, 0.0);
    EXPECT_GE(b, a);
}

}  // namespace
