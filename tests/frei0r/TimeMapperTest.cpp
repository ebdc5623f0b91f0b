// The mapping from a frei0r host's time to the effect's frame time, fed the sequences the real hosts
// produce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TimeMapper.h"

namespace {

using frei0r::TimeMapper;
using frei0r::TimeSettings;
using frei0r::TimeUnit;

// One call: the time handed to map and the seconds expected back.
struct Step {
    double host;
    double seconds;
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Each case runs its steps through a fresh mapper and names the unit the mapper should report
// afterwards. Default settings detect the unit, with 25 fps as the fallback rate.
const struct {
    const char* name;
    TimeSettings settings;
    // In these numbers, a jump back to 0 or far forward is expected to land one second after the
    // previous answer (0.2 to 1.2, 0.1 to 1.1), except right after the first frame, where it costs
    // 0.03. The first ffmpeg time, 5000, comes back unchanged, and then each 40 ms step adds 0.04.
    // Garbage times advance by the last step seen, or by 1/25 s when there was none. A forced
    // frame rate of 50 advances 0.02 per call, whatever the host sends.
    std::vector<Step> steps;
    TimeUnit unitAfter;
} Cases[] = {
    {"MLT seconds at 10 fps", {}, {{0.0, 0.0}, {0.1, 0.1}, {0.2, 0.2}}, TimeUnit::Seconds},
    {"ffmpeg milliseconds at 10 fps",
     {},
     {{0.0, 0.0}, {100.0, 0.1}, {200.0, 0.2}, {300.0, 0.3}},
     TimeUnit::Milliseconds},
    {"ffmpeg milliseconds at 25 fps from 5 s",
     {},
     {{5000.0, 5000.0}, {5040.0, 5000.04}, {5080.0, 5000.08}},
     TimeUnit::Milliseconds},
    // MLT's slices: every frame arrives once per slice with the same time.
    {"MLT slices repeat a time", {}, {{0.0, 0.0}, {0.0, 0.0}, {0.1, 0.1}, {0.1, 0.1}}, TimeUnit::Seconds},
    // MLT with real_time=-2: each instance sees every second frame.
    {"every second frame", {}, {{0.1, 0.1}, {0.3, 0.3}, {0.5, 0.5}}, TimeUnit::Seconds},
    {"a new clip restarts from its in-point",
     {},
     {{0.0, 0.0}, {0.1, 0.1}, {0.2, 0.2}, {0.0, 1.2}, {0.1, 1.3}},
     TimeUnit::Seconds},
    {"a seek forward is a restart",
     {},
     {{0.0, 0.0}, {0.1, 0.1}, {30.0, 1.1}, {30.1, 1.2}},
     TimeUnit::Seconds},
    {"a seek right after the first frame costs only its restart",
     {},
     {{0.0, 0.0}, {30.0, 0.03}, {30.1, 0.13}, {30.2, 0.23}},
     TimeUnit::Seconds},
    {"a millisecond seek backwards is a restart",
     {},
     {{0.0, 0.0}, {100.0, 0.1}, {200.0, 0.2}, {0.0, 1.2}, {100.0, 1.3}},
     TimeUnit::Milliseconds},
    // ffmpeg passes -9.2e20 at some widths: frames counted at the fallback rate.
    {"garbage from the first frame",
     {},
     {{-9.2233720368547758e+20, 0.0}, {-9.2233720368547758e+20, 0.04}, {-9.2233720368547758e+20, 0.08}},
     TimeUnit::Detect},
    {"garbage of every kind counts frames",
     {},
     {{0.0, 0.0}, {0.1, 0.1}, {NaN, 0.2}, {Inf, 0.3}, {-Inf, 0.4}, {-3.7e20, 0.5}, {2e9, 0.6}, {-0.5, 0.7}},
     TimeUnit::Seconds},
    {"usable times after garbage carry on from the count",
     {},
     {{0.0, 0.0}, {0.1, 0.1}, {NaN, 0.2}, {7.0, 0.3}, {7.1, 0.4}},
     TimeUnit::Seconds},
    {"forced frames ignore the host",
     {TimeUnit::Frames, 50.0},
     {{3.0, 0.0}, {3.0, 0.02}, {0.0, 0.04}},
     TimeUnit::Frames},
    {"forced milliseconds",
     {TimeUnit::Milliseconds, 25.0},
     {{0.0, 0.0}, {1.0, 0.001}},
     TimeUnit::Milliseconds},
    {"forced seconds keep long steps as seeks",
     {TimeUnit::Seconds, 25.0},
     {{0.0, 0.0}, {100.0, 1.0}, {200.0, 2.0}},
     TimeUnit::Seconds},
};

TEST(TimeMapper, HostSequences) {
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        TimeMapper mapper(c.settings);
        // Starts below zero so that a first answer of 0 passes the check that answers never go
        // back.
        double previous = -1.0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const double seconds = mapper.map(c.steps[i].host);
            EXPECT_NEAR(seconds, c.steps[i].seconds, 1e-9);
            // Restarts and garbage included, answers must never go backwards.
            EXPECT_GE(seconds, previous);
            previous = seconds;
        }
        // A run of nothing but garbage is expected to leave the unit undecided, as Detect.
        EXPECT_EQ(mapper.unit(), c.unitAfter);
    }
}

// Between discontinuities the answer is the host's time itself, not a sum of steps that drifts.
TEST(TimeMapper, LongRunsDoNotDrift) {
    TimeMapper seconds;
    TimeMapper milliseconds;
    // About 55 minutes at 30 fps, long enough for summed steps of 1/30 to drift measurably away
    // from frame / 30.
    for (int frame = 0; frame < 100000; ++frame) {
        const double t = frame / 30.0;
        const double a = seconds.map(t);
        // With default settings and t × 1000, this mapper has to find milliseconds from the steps
        // alone.
        const double b = milliseconds.map(t * 1000.0);
        if (frame > 2) {
            ASSERT_DOUBLE_EQ(a, t);
            ASSERT_NEAR(b, t, 1e-9);
        }
    }
}

// A setting is read as a unit, optionally followed by @ and a frame rate, which -3 and nan are
// not. A rejected text is expected to leave the defaults, Detect and 25 fps, in place.
TEST(TimeMapper, Settings) {
    const struct {
        const char* text;
        bool accepted;
        TimeUnit unit;
        double fps;
    } Texts[] = {
        {"ms", true, TimeUnit::Milliseconds, 25.0},    {"s", true, TimeUnit::Seconds, 25.0},
        {"detect@50", true, TimeUnit::Detect, 50.0},   {"frames@29.97", true, TimeUnit::Frames, 29.97},
        {"frames", true, TimeUnit::Frames, 25.0},      {"minutes", false, TimeUnit::Detect, 25.0},
        {"frames@", false, TimeUnit::Detect, 25.0},    {"frames@-3", false, TimeUnit::Detect, 25.0},
        {"frames@nan", false, TimeUnit::Detect, 25.0}, {"ms@30fps", false, TimeUnit::Detect, 25.0},
        {"", false, TimeUnit::Detect, 25.0},
    };
    for (const auto& t : Texts) {
        SCOPED_TRACE(t.text);
        TimeSettings settings;
        // The unit names accepted here are ms, s, detect and frames. Trailing text after the rate,
        // such as "fps", makes the whole text fail.
        EXPECT_EQ(frei0r::parseTimeSettings(t.text, settings), t.accepted);
        EXPECT_EQ(settings.unit, t.unit);
        EXPECT_DOUBLE_EQ(settings.fallbackFps, t.fps);
    }
}

}  // namespace
