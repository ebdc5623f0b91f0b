// The heat field over frames: rising, decaying, the causes of a reset, the audio envelope, and frames
// without a picture. The plugin runs on the host's clock, so every step between frames is exactly
// the time the test moves it on. The Mono palette makes a cell's centre pixel its heat.
#include <cmath>

#include "EmberplateFixture.h"

namespace emberplate::test {
namespace {

using model::Rgb;

constexpr Rgb White = {1.0f, 1.0f, 1.0f};
constexpr Rgb Black = {0.0f, 0.0f, 0.0f};
constexpr double Step = 0.05;

// Bounds of what a full cell keeps after one frame of step Step with this decay, flicker included
// (0.93 to 1.0).
struct Band {
    float low, high;
};
Band keptAfterOneFrame(float decay, float heat) {
    const float kept = heat * std::exp(-(0.3f + 9.0f * decay * decay) * static_cast<float>(Step));
    return {kept * 0.93f, kept};
}

// Every case starts a fresh instance with 8-pixel cells: an 8 by 8 grid on the 64 by 64 viewport.
class SimulationTest : public EmberplateTest {
protected:
    // Heat of cell (i, j) after one more frame, Step seconds after the previous one.
    float nextHeat(int32_t i, int32_t j) {
        wait(Step);
        const Image image = frame();
        return cellHeat(image, geometry(8.0f), i, j);
    }

    // Fills the field with full heat, and is one ordinary frame past the first.
    void heatUp() {
        useUniformInput(White);
        frame();
        wait(Step);
        const Image image = frame();
        ASSERT_EQ(cellHeat(image, geometry(8.0f), 3, 3), 1.0f);
    }
};

TEST_F(SimulationTest, HeatRisesIntoTheColdCellsAboveAHotPicture) {
    const struct {
        const char* name;
        float rise;
        bool warms;
    } cases[] = {
        {"rising", 1.0f, true},
        {"rise 0 keeps heat in place", 0.0f, false},
    };
    // Hot below, cold above: rows 0 to 3 of the 8 by 8 grid see white, rows 4 to 7 black.
    useInput(64, 64, [](int32_t, int32_t y) { return y < 32 ? White : Black; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(CellSize, 8.0f);
        set(Decay, 0.0f);
        set(Rise, c.rise);
        const Image first = frame();
        const GridGeometry grid = geometry(8.0f);
        EXPECT_EQ(cellHeat(first, grid, 2, 3), 1.0f);
        EXPECT_EQ(cellHeat(first, grid, 2, 4), 0.0f) << "the first frame holds the picture's heat alone";

        Image last = first;
        for (int k = 0; k < 6; ++k) {
            wait(Step);
            last = frame();
        }
        const float justAbove = cellHeat(last, grid, 2, 4);
        const float top = cellHeat(last, grid, 2, 7);
        if (c.warms) {
            // At 26 cells per second and 0.05 s per frame the heat climbs a cell a frame.
            EXPECT_GT(justAbove, 0.5f);
            EXPECT_GT(cellHeat(last, grid, 2, 5), 0.2f);
            EXPECT_LE(top, justAbove);
        } else {
            EXPECT_EQ(justAbove, 0.0f);
            EXPECT_EQ(top, 0.0f);
        }
        EXPECT_EQ(cellHeat(last, grid, 2, 3), 1.0f) << "the picture keeps the lower cells hot";
    }
}

TEST_F(SimulationTest, HeatDecaysByTheKeepFactorOnceThePictureGoesCold) {
    const float decays[] = {0.0f, 0.5f, 1.0f};
    for (float decay : decays) {
        SCOPED_TRACE(decay);
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(CellSize, 8.0f);
        set(Decay, decay);
        heatUp();
        useUniformInput(Black);
        float heat = 1.0f;
        for (int k = 0; k < 3; ++k) {
            const Band band = keptAfterOneFrame(decay, heat);
            const float next = nextHeat(3, 3);
            // One step of 8-bit output either way.
            EXPECT_GE(next, band.low - 1.0f / 255.0f) << "frame " << k;
            EXPECT_LE(next, band.high + 1.0f / 255.0f) << "frame " << k;
            heat = next;
        }
    }
}

TEST_F(SimulationTest, ResetDropsTheOldField) {
    const struct {
        const char* name;
        std::function<void(SimulationTest&)> between;
        bool resets;
    } cases[] = {
        {"no cause", [](SimulationTest&) {}, false},
        {"reset trigger", [](SimulationTest& t) { t.trigger(Reset); }, true},
        {"two triggers between frames",
         [](SimulationTest& t) {
             t.trigger(Reset);
             t.trigger(Reset);
         },
         true},
        {"pause over 0.6 s", [](SimulationTest& t) { t.wait(0.7); }, true},
        {"gap of 0.55 s is no pause", [](SimulationTest& t) { t.wait(0.5); }, false},
        {"new grid size", [](SimulationTest& t) { t.set(CellSize, 12.0f); }, true},
        {"new viewport size", [](SimulationTest& t) { t.useViewport(48, 64); }, true},
        {"cell size with the same grid", [](SimulationTest& t) { t.set(CellSize, 8.5f); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        useViewport(64, 64);
        usePlainCells();
        set(CellSize, 8.0f);
        heatUp();
        c.between(*this);
        useUniformInput(Black);
        wait(Step);
        const Image image = frame();
        const GridGeometry grid = geometry(instance.getFloat(hostIndex(CellSize)));
        const float heat = cellHeat(image, grid, 2, 2);
        if (c.resets) {
            EXPECT_EQ(heat, 0.0f);
        } else {
            EXPECT_GT(heat, 0.3f);
        }
        // The reset happens once: the next frames keep what they are given again.
        useUniformInput(White);
        wait(Step);
        EXPECT_EQ(cellHeat(frame(), grid, 2, 2), 1.0f);
        useUniformInput(Black);
        wait(Step);
        EXPECT_GT(cellHeat(frame(), grid, 2, 2), 0.3f) << "a second reset";
    }
}

TEST_F(SimulationTest, AudioHeatRaisesTheHeatAndFallsWithItsEnvelope) {
    const struct {
        const char* name;
        float audioHeat;
        float lowBins;  // the low-band level is twice their mean
        float boost;
    } cases[] = {
        {"no audio heat", 0.0f, 0.5f, 0.0f},
        {"full level", 1.0f, 0.5f, 1.0f},
        {"level capped at 1", 1.0f, 2.0f, 1.0f},
        {"audio heat 2 at level 0.7", 2.0f, 0.35f, 1.4f},
    };
    const Rgb grey = {100 / 255.0f, 100 / 255.0f, 100 / 255.0f};
    const float base = model::cellHeat(model::Brightness, grey, 1.0f, 0.0f, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(CellSize, 8.0f);
        set(Decay, 1.0f);
        set(AudioHeat, c.audioHeat);
        useUniformInput(grey);
        sendSpectrum(c.lowBins);
        const GridGeometry grid = geometry(8.0f);
        const float first = cellHeat(frame(), grid, 3, 3);
        EXPECT_NEAR(first, std::min(base * (1.0f + c.boost), 1.0f), 1.5f / 255.0f);

        // Silence: the boost falls by exp(-6 dt) a frame, and the field's own heat decays faster.
        sendSpectrum(0.0f);
        const float second = nextHeat(3, 3);
        EXPECT_GE(second, base * (1.0f + c.boost * std::exp(-0.6f)) - 1.5f / 255.0f);
        EXPECT_LE(second, base * (1.0f + c.boost * std::exp(-0.3f)) + 1.5f / 255.0f);
        for (int k = 0; k < 24; ++k) nextHeat(3, 3);
        EXPECT_NEAR(nextHeat(3, 3), base, 1.5f / 255.0f);
    }
}

TEST_F(SimulationTest, FrameWithoutInputIsRefusedAndChangesNothing) {
    const struct {
        const char* name;
        bool pendingReset;
    } cases[] = {
        {"field kept", false},
        {"pending reset kept", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(CellSize, 8.0f);
        heatUp();
        if (c.pendingReset) trigger(Reset);
        const Image before = readOutput();
        // An effect needs its picture: the frame is refused and the output left as it was.
        EXPECT_EQ(instance.processFrame(nullptr, output), FF_FAIL);
        EXPECT_EQ(readOutput().pixels, before.pixels);

        useUniformInput(Black);
        const float heat = nextHeat(2, 2);
        if (c.pendingReset) {
            EXPECT_EQ(heat, 0.0f);
        } else {
            const Band band = keptAfterOneFrame(0.5f, 1.0f);
            EXPECT_GE(heat, band.low - 1.0f / 255.0f);
        }
    }
}

}  // namespace
}  // namespace emberplate::test
