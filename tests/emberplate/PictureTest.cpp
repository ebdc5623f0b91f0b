// What one frame looks like: grid placement, heat per mode, palette colours, cell shapes, marks,
// dots, transparency, source mix and opacity. Every first frame is a reset frame, so the field holds
// the picture's heat alone and the expected pixels follow from the model.
#include "EmberplateFixture.h"

namespace emberplate::test {
namespace {

using model::Rgb;

constexpr Rgb White = {1.0f, 1.0f, 1.0f};
constexpr Rgb Black = {0.0f, 0.0f, 0.0f};

// 8-bit colour as the input texture holds it.
constexpr Rgb rgb8(int r, int g, int b) {
    // Divides by 255, so a channel of 255 is exactly 1.0 and the model sees the value the texture
    // holds.
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

using PictureTest = EmberplateTest;

// Each case checks the grid's size first, then compares a full row and a full column through the
// middle cell's centre against the model, so cell edges along both axes are tested.
TEST_F(PictureTest, CellEdgesFallWhereTheGridPutsThem) {
    // gap 0.5 leaves the middle half of each cell lit, so every cell edge shows as a dark band.
    const struct {
        const char* name;
        int32_t width, height;
        float cellSize;
        // The expected cell can differ from cellSize: at size 3 the case expects 3.75, which is
        // 1920 / 512, and 1080 / 3.75 gives the 288 rows.
        float cell;
        // Expected counts are the viewport over the cell rounded up: 1920 / 14 ≈ 137.1 gives 138,
        // 1080 / 14 ≈ 77.1 gives 78, and 64 / 14 ≈ 4.6 with 48 / 14 ≈ 3.4 gives 5 by 4, so the
        // last cells reach past the viewport.
        int32_t cellsX, cellsY;
    } cases[] = {
        {"hd at 14", 1920, 1080, 14.0f, 14.0f, 138, 78},
        {"hd at 3 keeps 512 across", 1920, 1080, 3.0f, 3.75f, 512, 288},
        {"odd cell count", 64, 48, 14.0f, 14.0f, 5, 4},
    };
    // These settings hold for every case, since the loop never restarts the instance; only
    // viewport and cell size change.
    usePlainCells();
    set(CellGap, 0.5f);
    useUniformInput(White);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useViewport(c.width, c.height);
        set(CellSize, c.cellSize);
        const GridGeometry grid = geometry(c.cellSize);
        ASSERT_FLOAT_EQ(grid.cell, c.cell);
        ASSERT_EQ(grid.cellsX, c.cellsX);
        ASSERT_EQ(grid.cellsY, c.cellsY);
        EXPECT_EQ(instance.processFrame(&input, output), FF_SUCCESS);

        // The Mono palette at heat 1 makes lit pixels white, so the row shows coverage alone; the
        // gap matches the 0.5 set above.
        const Look look{model::Mono, model::Square, 0.5f};
        const std::array<int32_t, 2> mid = grid.centrePixel(grid.cellsX / 2, grid.cellsY / 2);
        Image row{c.width, 1, ffglhost::readPixelsRgba8(output.framebuffer, 0, mid[1], c.width, 1)};
        expectImage(row, modelImage(grid, 1.0f, look, 0, mid[1]), 3.0f);
        Image column{1, c.height, ffglhost::readPixelsRgba8(output.framebuffer, mid[0], 0, 1, c.height)};
        expectImage(column, modelImage(grid, 1.0f, look, mid[0], 0), 3.0f);
    }
}

TEST_F(PictureTest, OnePixelViewportSitsOnTheCornerOfATwoByTwoGrid) {
    usePlainCells();
    useUniformInput(White);
    useViewport(1, 1);
    set(CellSize, 14.0f);
    // The pixel is the centre of the 2 by 2 grid, a corner of four cells: half covered by the square.
    const Image image = frame();
    // With no gap, the model's square at f = (0.5, 0.5) has sd = 0.5 − 0.5 = 0, so coverage is 0.5
    // and white shows as 127.5 of 255, within one level.
    EXPECT_NEAR(image.at(0, 0)[0] * 255.0f, 127.5f, 1.0f);
    EXPECT_EQ(image.at(0, 0)[3], 1.0f);
}

TEST_F(PictureTest, CellCentreShowsThePaletteColourOfThePicturesHeat) {
    const struct {
        const char* name;
        // Mode 9 and palette 11 lie past the enums' ends; the model's default branches read them
        // as Saturation and Custom.
        int mode;
        int palette;
        Rgb colour;
        float gain, low, high, shift;
    } cases[] = {
        {"warm, thermal", model::WarmColors, model::Thermal, rgb8(200, 120, 60), 1.0f, 0.0f, 1.0f, 0.0f},
        {"warm on a cool colour", model::WarmColors, model::Thermal, rgb8(60, 120, 200), 1.2f, 0.0f, 1.0f,
         0.0f},
        {"brightness, thermal upper half", model::Brightness, model::Thermal, rgb8(230, 230, 230), 1.0f, 0.0f,
         1.0f, 0.0f},
        {"dark areas", model::DarkAreas, model::Thermal, rgb8(90, 90, 90), 1.0f, 0.0f, 1.0f, 0.0f},
        {"motion from the cleared field", model::Motion, model::Thermal, rgb8(20, 20, 20), 1.0f, 0.0f, 1.0f,
         0.0f},
        {"red", model::Red, model::Thermal, rgb8(150, 10, 200), 1.0f, 0.0f, 1.0f, 0.0f},
        {"saturation", model::Saturation, model::Thermal, rgb8(200, 100, 150), 1.0f, 0.0f, 1.0f, 0.0f},
        {"mode past the last is saturation", 9, model::Thermal, rgb8(200, 100, 150), 1.0f, 0.0f, 1.0f, 0.0f},
        {"iron", model::Brightness, model::Iron, rgb8(140, 140, 140), 1.0f, 0.0f, 1.0f, 0.0f},
        {"rainbow", model::Brightness, model::Rainbow, rgb8(140, 140, 140), 1.0f, 0.0f, 1.0f, 0.0f},
        {"rainbow when cold", model::Brightness, model::Rainbow, rgb8(10, 10, 10), 1.0f, 0.0f, 1.0f, 0.0f},
        {"arctic", model::Brightness, model::Arctic, rgb8(100, 100, 100), 1.0f, 0.0f, 1.0f, 0.0f},
        {"toxic", model::Brightness, model::Toxic, rgb8(180, 180, 180), 1.0f, 0.0f, 1.0f, 0.0f},
        {"night vision", model::Brightness, model::NightVision, rgb8(120, 120, 120), 1.0f, 0.0f, 1.0f, 0.0f},
        {"mono", model::Brightness, model::Mono, rgb8(160, 160, 160), 1.0f, 0.0f, 1.0f, 0.0f},
        {"custom", model::Brightness, model::Custom, rgb8(160, 160, 160), 1.0f, 0.0f, 1.0f, 0.0f},
        {"palette past the last is custom", model::Brightness, 11, rgb8(160, 160, 160), 1.0f, 0.0f, 1.0f,
         0.0f},
        {"default levels and gain", model::Brightness, model::Thermal, rgb8(100, 100, 100), 1.2f, 0.12f,
         0.85f, 0.0f},
        {"high below low steps at low", model::Brightness, model::Mono, rgb8(100, 100, 100), 1.0f, 0.3f, 0.1f,
         0.0f},
        {"palette shift", model::Brightness, model::Iron, rgb8(100, 100, 100), 1.0f, 0.0f, 1.0f, 0.5f},
        {"negative shift", model::Brightness, model::Arctic, rgb8(200, 200, 200), 1.0f, 0.0f, 1.0f, -0.6f},
    };
    // Each case restarts, so no case's field leaks heat into the next; every setting is applied
    // again after the restart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instance: its first frame is a reset frame with a cleared field.
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(HeatFrom, static_cast<float>(c.mode));
        set(Palette, static_cast<float>(c.palette));
        set(Gain, c.gain);
        set(Low, c.low);
        set(High, c.high);
        set(PaletteShift, c.shift);
        set(CellSize, 16.0f);
        useUniformInput(c.colour);
        const Image image = frame();

        // For "warm, thermal": luma of (200, 120, 60) / 255 ≈ 0.538, warmth clamps to 1, so heat ≈
        // 0.538 × 1.45 ≈ 0.78, then rounded as toHalf rounds it for a 16-bit float texel.
        const float heat = model::toHalf(model::cellHeat(c.mode, c.colour, c.gain, c.low, c.high));
        // That heat of 0.78 is at least 0.55, so Thermal reads its upper ramp at (0.78 − 0.55) /
        // 0.45 ≈ 0.51. The two colours are the ends Custom mixes between; every other palette
        // ignores them. For "high below low", high is raised to 0.301, so grey 100 with luma ≈
        // 0.39 is fully hot and Mono gives white.
        const Rgb want = model::paletteColor(c.palette, model::clamp01(heat), c.shift, 0.0f, rgb8(8, 16, 58),
                                             rgb8(255, 79, 216));
        const GridGeometry grid = geometry(16.0f);
        for (int32_t j = 0; j < grid.cellsY; ++j) {
            for (int32_t i = 0; i < grid.cellsX; ++i) {
                // Only each cell's centre is checked, where coverage is full and the colour is the
                // palette's alone.
                const std::array<int32_t, 2> p = grid.centrePixel(i, j);
                const Rgba got = image.at(p[0], p[1]);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(got[k] * 255.0f, want[k] * 255.0f, 2.0f)
                        << "cell " << i << "," << j << " channel " << k << " heat " << heat;
                }
                EXPECT_EQ(got[3], 1.0f);
            }
        }
    }
}

TEST_F(PictureTest, ShapesAndGapsCoverTheirCells) {
    const struct {
        const char* name;
        float shapeValue;
        // shapeValue is what the parameter gets, shape the model's enum; coverage sends any shape
        // that is neither Square nor Round to its diamond branch.
        int shape;
        float gap;
    } cases[] = {
        {"square touching", 0.0f, model::Square, 0.0f},
        {"square with gaps", 0.0f, model::Square, 0.25f},
        {"square half gap", 0.0f, model::Square, 0.5f},
        {"round", 1.0f, model::Round, 0.1f},
        {"round half gap", 1.0f, model::Round, 0.5f},
        {"diamond cut by the border", 2.0f, model::Diamond, 0.0f},
        {"diamond", 2.0f, model::Diamond, 0.3f},
        {"shape past the last is a diamond", 7.0f, model::Diamond, 0.2f},
    };
    usePlainCells();
    set(CellSize, 16.0f);
    useUniformInput(White);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(CellShape, c.shapeValue);
        set(CellGap, c.gap);
        const Image image = frame();
        const GridGeometry grid = geometry(16.0f);
        // For the diamond with no gap, the edge midpoint f = (0.5, 0) gives sd = 0.5 × 0.7071 −
        // 0.4 ≈ −0.05, still inside, so the cell border cuts the diamond's tips.
        const Look look{model::Mono, c.shape, c.gap};
        expectImage(image, modelImage(grid, 1.0f, look), 3.0f);
    }
}

TEST_F(PictureTest, MarksOnlyOnHotCellsOfAtLeastFivePixels) {
    const struct {
        const char* name;
        float glyphs;
        // 0.5 lies below the grey's heat and 0.72 above it, so only the 0.72 case leaves every
        // cell without a mark.
        float glyphLevel;
        // 4.9 falls under the five-pixel floor for marks; 5 is the smallest size that still gets
        // them.
        float cellSize;
        bool marked;
    } cases[] = {
        {"arrows", 0.0f, 0.5f, 16.0f, true},
        {"hatch", 1.0f, 0.5f, 16.0f, true},
        {"cross", 2.0f, 0.5f, 16.0f, true},
        {"arrows on 5 pixel cells", 0.0f, 0.5f, 5.0f, true},
        {"none", 3.0f, 0.5f, 16.0f, false},
        {"cells below the glyph level", 0.0f, 0.72f, 16.0f, false},
        {"cells under 5 pixels", 0.0f, 0.5f, 4.9f, false},
    };
    // Heat about 0.63 everywhere: between the two glyph levels of the table.
    const Rgb grey = rgb8(150, 150, 150);
    // Luma 150 / 255 ≈ 0.588 through smoothstep over 0 to 1 gives 0.588² × (3 − 2 × 0.588) ≈ 0.63,
    // rounded as the field holds it.
    const float heat = model::toHalf(model::cellHeat(model::Brightness, grey, 1.0f, 0.0f, 1.0f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePlainCells();
        set(Glyphs, c.glyphs);
        set(GlyphLevel, c.glyphLevel);
        set(GlyphDarkness, 1.0f);
        set(CellSize, c.cellSize);
        useUniformInput(grey);
        const Image image = frame();
        const GridGeometry grid = geometry(c.cellSize);

        // Without marks every pixel is the heat's grey, darker only where a pixel straddles two cells;
        // ink darkens well below that.
        const Look plain{model::Mono, model::Square, 0.0f};
        const auto unmarked = modelImage(grid, heat, plain);
        int inkedCells = 0;
        for (int32_t j = 0; j < grid.cellsY; ++j) {
            for (int32_t i = 0; i < grid.cellsX; ++i) {
                bool inked = false;
                const std::array<int32_t, 2> centre = grid.centrePixel(i, j);
                // The search spans 0.4 of a cell either side of the centre, truncated: 6 pixels on
                // a 16-pixel cell, a 13 by 13 square, so it stays inside the cell.
                const int32_t reach = static_cast<int32_t>(grid.cell * 0.4f);
                for (int32_t y = centre[1] - reach; y <= centre[1] + reach; ++y) {
                    for (int32_t x = centre[0] - reach; x <= centre[0] + reach; ++x) {
                        // Cells at the far edge reach past the image; their outside pixels are
                        // skipped.
                        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                        // A pixel counts as ink when its red falls below 60% of the unmarked
                        // model's red there.
                        inked = inked || image.at(x, y)[0] < unmarked(x, y)[0] * 0.6f;
                    }
                }
                inkedCells += inked ? 1 : 0;
            }
        }
        const int cells = grid.cellsX * grid.cellsY;
        EXPECT_EQ(inkedCells, c.marked ? cells : 0) << "of " << cells << " cells";
        if (!c.marked) {
            // Unmarked frames must also match the plain model everywhere, outside the searched
            // squares too.
            expectImage(image, unmarked, 2.0f);
        }
    }
}

TEST_F(PictureTest, DotsAndTransparentCold) {
    const struct {
        const char* name;
        Rgb colour;
        float gap;
        float dots;
        bool transparentCold;
    } cases[] = {
        {"dots on cold cells", Black, 0.1f, 1.0f, false},
        {"half-strength dots", Black, 0.1f, 0.5f, false},
        {"no dots on hot cells", White, 0.1f, 1.0f, false},
        {"cold cells transparent but their dots", Black, 0.1f, 1.0f, true},
        {"cold cells without dots vanish", Black, 0.1f, 0.0f, true},
        {"hot cells opaque, gaps transparent, edges the cell colour at partial alpha", White, 0.4f, 1.0f,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePlainCells();
        set(CellSize, 16.0f);
        set(CellGap, c.gap);
        set(BackgroundDots, c.dots);
        set(DotLevel, 0.1f);
        set(TransparentCold, c.transparentCold ? 1.0f : 0.0f);
        useUniformInput(c.colour);
        const Image image = resetFrame();
        const GridGeometry grid = geometry(16.0f);
        // Black gives heat 0 and White 1, both exact in a 16-bit float, so no toHalf rounding is
        // needed.
        const float heat = model::cellHeat(model::Brightness, c.colour, 1.0f, 0.0f, 1.0f);
        // The 0.1 mirrors DotLevel set above: heat 0 is under it, so Black cells are cold and get
        // dots, while White cells at 1 do not.
        Look look{model::Mono, model::Square, c.gap, c.dots, 0.1f, c.transparentCold};
        expectImage(image, modelImage(grid, heat, look), 3.0f);
    }
}

TEST_F(PictureTest, WhatLiesBeyondThePictureInItsTextureMakesNoHeat) {
    // A dark picture with a bright last row and column, in the corner of a larger texture whose rest
    // is bright magenta; the grid reaches past the picture, so its outer cells repeat the picture's
    // edge. They must see the picture alone: the same frame as from a texture of the picture's size.
    const int32_t width = 45, height = 29;
    // The bright last column and row are the edge the outer cells must repeat; the dark interior
    // makes any extra heat easy to see.
    auto picture = [&](int32_t x, int32_t y) {
        return x == width - 1 || y == height - 1 ? rgb8(120, 120, 120) : Black;
    };
    const struct {
        const char* name;
        int32_t hardwareWidth, hardwareHeight;
    } cases[] = {{"padded right and above", 64, 32}, {"padded above only", 45, 64}};
    useViewport(width, height);
    usePlainCells();
    set(CellSize, 7.0f);
    useInput(width, height, picture);
    const Image unpadded = frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting makes each padded run start from a reset frame too, like the reference, and
        // the same settings are applied again.
        ASSERT_NO_FATAL_FAILURE(restart());
        useViewport(width, height);
        usePlainCells();
        set(CellSize, 7.0f);
        useInput(width, height, picture, c.hardwareWidth, c.hardwareHeight);
        const Image padded = frame();
        ASSERT_EQ(padded.pixels.size(), unpadded.pixels.size());
        // Exact equality, no tolerance: any texel read beyond the picture would change some pixel.
        EXPECT_TRUE(padded.pixels == unpadded.pixels);
    }
}

TEST_F(PictureTest, SourceMixAndOpacity) {
    const struct {
        const char* name;
        float sourceMix;
        float opacity;
    } cases[] = {
        {"input alone", 1.0f, 1.0f},
        {"input alone at half opacity", 1.0f, 0.5f},
        {"half and half", 0.5f, 1.0f},
        {"opacity 0 is transparent black", 0.3f, 0.0f},
    };
    usePlainCells();
    set(CellSize, 16.0f);
    set(Palette, model::Thermal);
    // A picture with detail inside the cells, which the cells alone cannot show.
    auto picture = [](int32_t x, int32_t y) {
        return Rgb{static_cast<float>(x) / 63.0f, static_cast<float>(y) / 63.0f,
                   static_cast<float>((x + y) % 7) / 6.0f};
    };
    useInput(64, 64, picture);
    // Taken before SourceMix and FxOpacity are set, this frame stands for the cells-alone colour
    // in the expected mix below.
    const Image cellsOnly = frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        usePlainCells();
        set(CellSize, 16.0f);
        set(Palette, model::Thermal);
        set(SourceMix, c.sourceMix);
        set(FxOpacity, c.opacity);
        const Image image = frame();
        expectImage(
            image,
            [&](int32_t x, int32_t y) {
                const Rgb in = picture(x, y);
                const Rgba cell = cellsOnly.at(x, y);
                Rgba want{};
                for (int k = 0; k < 3; ++k) {
                    // The input is rounded to 8-bit levels, as the texture holds it, before
                    // mixing.
                    const float src = std::round(in[k] * 255.0f) / 255.0f;
                    // Mixed towards the input by sourceMix, then scaled by opacity as the alpha
                    // is; for "half and half" each channel is (cell + src) / 2, and opacity 0
                    // gives transparent black.
                    want[k] = model::mixf(cell[k], src, c.sourceMix) * c.opacity;
                }
                want[3] = c.opacity;
                return want;
            },
            2.0f);
    }
}

}  // namespace
}  // namespace emberplate::test
