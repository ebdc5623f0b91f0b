// The display pass where a cheaper formulation could drift from the drawing it must keep: every
// palette across the whole heat range, Smooth between cells, and the marks' direction and shape on a
// field with a known slope. Each picture gives every cell its own heat on a reset frame, so the
// field is known exactly and the expected pixels follow from the model.
#include <cmath>

#include "EmberplateFixture.h"

namespace emberplate::test {
namespace {

using model::Rgb;

constexpr int32_t Side = 64;
constexpr float CellSide = 16.0f;  // a 4 by 4 grid that fills the 64 by 64 viewport exactly

// Grey of cell (i, j) when the 16 cells step through the whole range; cell-aligned blocks, so the
// four source taps of each cell see one colour.
float stepGrey(int32_t x, int32_t y) {
    const int32_t i = x / static_cast<int32_t>(CellSide);
    const int32_t j = y / static_cast<int32_t>(CellSide);
    return std::round(static_cast<float>(j * 4 + i) / 15.0f * 255.0f) / 255.0f;
}

float fieldHeat(float grey) {
    return model::toHalf(model::cellHeat(model::Brightness, Rgb{grey, grey, grey}, 1.0f, 0.0f, 1.0f));
}

// GLSL's h21 in single precision.
float h21(float px, float py) {
    auto fract = [](float v) { return v - std::floor(v); };
    float q[3] = {fract(px * 0.1031f), fract(py * 0.1031f), fract(px * 0.1031f)};
    const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[2] + 33.33f) + q[2] * (q[0] + 33.33f);
    for (float& v : q) v += d;
    return fract((q[0] + q[1]) * q[2]);
}

float sdSeg(float px, float py, float ax, float ay, float bx, float by) {
    const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const float t = model::clamp01((pax * bax + pay * bay) / std::max(bax * bax + bay * bay, 0.000001f));
    return std::hypot(pax - bax * t, pay - bay * t);
}

using DisplayDetailTest = EmberplateTest;

TEST_F(DisplayDetailTest, EveryPaletteAcrossTheHeatRange) {
    const struct {
        const char* name;
        int palette;
        float shift;
    } cases[] = {
        {"thermal", model::Thermal, 0.0f},
        {"iron", model::Iron, 0.0f},
        {"rainbow", model::Rainbow, 0.0f},
        {"arctic", model::Arctic, 0.0f},
        {"toxic", model::Toxic, 0.0f},
        {"night vision", model::NightVision, 0.0f},
        {"mono", model::Mono, 0.0f},
        {"custom", model::Custom, 0.0f},
        {"thermal shifted", model::Thermal, 0.3f},
        {"toxic shifted down", model::Toxic, -0.45f},
    };
    useInput(Side, Side, [](int32_t x, int32_t y) {
        const float g = stepGrey(x, y);
        return Rgb{g, g, g};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePlainCells();
        set(CellSize, CellSide);
        set(Palette, static_cast<float>(c.palette));
        set(PaletteShift, c.shift);
        const Image image = resetFrame();
        const GridGeometry grid = geometry(CellSide);
        for (int32_t j = 0; j < 4; ++j) {
            for (int32_t i = 0; i < 4; ++i) {
                const std::array<int32_t, 2> p = grid.centrePixel(i, j);
                const float heat = fieldHeat(stepGrey(p[0], p[1]));
                const Rgb want = model::paletteColor(c.palette, model::clamp01(heat), c.shift, 0.0f,
                                                     Rgb{8 / 255.0f, 16 / 255.0f, 58 / 255.0f},
                                                     Rgb{1.0f, 79 / 255.0f, 216 / 255.0f});
                const Rgba got = image.at(p[0], p[1]);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(got[k] * 255.0f, want[k] * 255.0f, 2.0f)
                        << "cell " << i << "," << j << " heat " << heat;
                }
            }
        }
    }
}

TEST_F(DisplayDetailTest, SmoothBlendsTowardsTheInterpolatedField) {
    useInput(Side, Side, [](int32_t x, int32_t y) {
        const float g = stepGrey(x, y);
        return Rgb{g, g, g};
    });
    const GridGeometry grid = geometry(CellSide);
    auto heatOfCell = [&](int32_t i, int32_t j) {
        i = std::min(std::max(i, 0), 3);
        j = std::min(std::max(j, 0), 3);
        const std::array<int32_t, 2> p = grid.centrePixel(i, j);
        return fieldHeat(stepGrey(p[0], p[1]));
    };
    for (const float smooth : {0.0f, 0.4f, 1.0f}) {
        SCOPED_TRACE(smooth);
        usePlainCells();
        set(CellSize, CellSide);
        set(Smooth, smooth);
        const Image image = resetFrame();
        expectImage(
            image,
            [&](int32_t x, int32_t y) {
                // The linear filter between cell centres, clamped at the border cells.
                const float gx = (static_cast<float>(x) + 0.5f) / CellSide - 0.5f;
                const float gy = (static_cast<float>(y) + 0.5f) / CellSide - 0.5f;
                const int32_t i0 = static_cast<int32_t>(std::floor(gx));
                const int32_t j0 = static_cast<int32_t>(std::floor(gy));
                const float ax = gx - static_cast<float>(i0);
                const float ay = gy - static_cast<float>(j0);
                const float bottom = model::mixf(heatOfCell(i0, j0), heatOfCell(i0 + 1, j0), ax);
                const float top = model::mixf(heatOfCell(i0, j0 + 1), heatOfCell(i0 + 1, j0 + 1), ax);
                const float own = heatOfCell(x / 16, y / 16);
                const float h = model::clamp01(model::mixf(own, model::mixf(bottom, top, ay), smooth));
                return Rgba{h, h, h, 1.0f};
            },
            2.0f);
    }
}

TEST_F(DisplayDetailTest, MarksFollowTheSlopeTurnedPerCell) {
    // Heat grows to the right and a little upwards, every cell hot enough for marks; the slopes are
    // far from flat, so each mark's direction is the slope's angle turned by its cell's hash.
    auto grey = [](int32_t x, int32_t y) {
        const int32_t i = x / 16;
        const int32_t j = y / 16;
        return std::round((0.55f + 0.1f * static_cast<float>(i) + 0.04f * static_cast<float>(j)) * 255.0f) /
               255.0f;
    };
    useInput(Side, Side, [&](int32_t x, int32_t y) { return Rgb{grey(x, y), grey(x, y), grey(x, y)}; });
    const GridGeometry grid = geometry(CellSide);
    auto heatOfCell = [&](int32_t i, int32_t j) {
        i = std::min(std::max(i, 0), 3);
        j = std::min(std::max(j, 0), 3);
        return fieldHeat(grey(i * 16, j * 16));
    };
    const struct {
        const char* name;
        int glyph;
        int segments;
        float seg[3][4];  // in the mark's frame: along the slope, along its normal
    } cases[] = {
        {"arrows", 0, 3, {{-0.3f, 0.0f, 0.3f, 0.0f}, {0.3f, 0.0f, 0.08f, 0.2f}, {0.3f, 0.0f, 0.08f, -0.2f}}},
        {"hatch", 1, 2, {{-0.34f, 0.14f, 0.34f, 0.14f}, {-0.34f, -0.14f, 0.34f, -0.14f}}},
        {"cross", 2, 2, {{-0.3f, 0.0f, 0.3f, 0.0f}, {0.0f, -0.3f, 0.0f, 0.3f}}},
    };
    const float darkness = 0.8f;
    const float level = 0.3f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePlainCells();
        set(CellSize, CellSide);
        set(Glyphs, static_cast<float>(c.glyph));
        set(GlyphLevel, level);
        set(GlyphDarkness, darkness);
        const Image image = resetFrame();
        expectImage(
            image,
            [&](int32_t x, int32_t y) {
                const std::array<float, 2> f = grid.inCell(x, y);
                const int32_t i = x / 16;
                const int32_t j = y / 16;
                const float raw = heatOfCell(i, j);
                const float h = model::clamp01(raw);
                const float hx = heatOfCell(i + 1, j) - heatOfCell(i - 1, j);
                const float hy = heatOfCell(i, j + 1) - heatOfCell(i, j - 1);
                const float ang = std::atan2(hy, hx) + (h21(float(i), float(j)) - 0.5f) * 1.2f;
                const float dx = std::cos(ang), dy = std::sin(ang);
                float d = 1e9f;
                for (int s = 0; s < c.segments; ++s) {
                    const float* e = c.seg[s];
                    d = std::min(d, sdSeg(f[0], f[1], e[0] * dx - e[1] * dy, e[0] * dy + e[1] * dx,
                                          e[2] * dx - e[3] * dy, e[2] * dy + e[3] * dx));
                }
                const float lw = std::max(0.06f, 0.9f / CellSide);
                const float hot = model::smoothstep(level - 0.04f, level + 0.04f, h);
                const float mark = model::clamp01(0.5f - (d - lw) * CellSide) * hot * darkness;
                const float v = model::mixf(h, h * 0.12f, mark);
                return Rgba{v, v, v, 1.0f};
            },
            12.0f);  // a heat may land on the next half-float step: a one-sided border slope turns ~0.01 rad
    }
}

}  // namespace
}  // namespace emberplate::test
