/*
 * Test-side half of the Emberplate fixture. It loads the plugin into a host instance, sets
 * parameters by table row, feeds input pictures and audio bins, renders frames on a driven clock
 * and reads them back. It also holds a CPU model of one uniformly heated cell. GridGeometry places
 * each pixel inside its cell and each cell centre in the viewport; modelImage ties that to
 * modelPixel, and expectImage compares a read-back Image with the model. SetUp must load the
 * library and create the 64 x 64 instance before any set or frame call.
 */
#include "EmberplateFixture.h"

#include <cmath>
#include <sstream>

namespace emberplate::test {

Rgba Image::at(int32_t x, int32_t y) const {
    // With no bounds check, (2, 1) in a 64-wide image starts at byte (64 + 2) * 4 = 264. Bytes are
    // divided by 255, so 255 reads as 1.0.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

std::array<float, 2> GridGeometry::inCell(int32_t x, int32_t y) const {
    // The grid is centred on the view. For view 64, cell 5 and 13 cells, x = 32 gives (32.5 - 32)
    // / 5 + 6.5 = 6.6, and so an in-cell position of 0.6 - 0.5 = 0.1.
    const float gx =
        (static_cast<float>(x) + 0.5f - 0.5f * viewWidth) / cell + 0.5f * static_cast<float>(cellsX);
    const float gy =
        (static_cast<float>(y) + 0.5f - 0.5f * viewHeight) / cell + 0.5f * static_cast<float>(cellsY);
    return {gx - std::floor(gx) - 0.5f, gy - std::floor(gy) - 0.5f};
}

std::array<int32_t, 2> GridGeometry::centrePixel(int32_t i, int32_t j) const {
    // This inverts inCell, and floor takes the pixel containing the centre. For i = 6 in the same
    // grid: 32 + (6.5 - 6.5) * 5 = 32.
    const float cx =
        0.5f * viewWidth + (static_cast<float>(i) + 0.5f - 0.5f * static_cast<float>(cellsX)) * cell;
    const float cy =
        0.5f * viewHeight + (static_cast<float>(j) + 0.5f - 0.5f * static_cast<float>(cellsY)) * cell;
    return {static_cast<int32_t>(std::floor(cx)), static_cast<int32_t>(std::floor(cy))};
}

Rgba modelPixel(float heat, const Look& look, float fx, float fy, float cell) {
    using namespace model;
    // Heat above 1 draws as 1.
    const float h = clamp01(heat);
    const Rgb col = paletteColor(look.palette, h, 0.0f, 0.0f, Rgb{8 / 255.0f, 16 / 255.0f, 58 / 255.0f},
                                 Rgb{1.0f, 79 / 255.0f, 216 / 255.0f});
    const float cov = coverage(look.shape, look.gap, fx, fy, cell);
    // cold is 1 below dotLevel and 0 above dotLevel + 0.06. With dotLevel 0.1 and h = 0.13 it is
    // 0.5.
    const float cold = 1.0f - smoothstep(look.dotLevel, look.dotLevel + 0.06f, h);
    // A disc of radius 0.11 cell with an edge about one pixel wide. The distance is in cell units
    // and is scaled by cell to pixels; for cell 10 and r = 0.11, dot is 0.5 times cold times dots.
    const float dot = clamp01(0.5f - (std::sqrt(fx * fx + fy * fy) - 0.11f) * cell) * cold * look.dots;
    const Rgb dotGrey = {0.34f, 0.36f, 0.42f};
    // Opaque output carries the coverage in the colour (black gaps); with Transparent Cold only the
    // alpha carries it, so a cell edge is the cell's colour at partial alpha, not a darker one.
    const float colourCoverage = look.transparentCold ? 1.0f : cov;
    Rgb outc{};
    for (int k = 0; k < 3; ++k) {
        // The dot can only lift a channel up to dotGrey, never darken it, weighted by the dot's
        // strength.
        outc[k] = mixf(col[k] * colourCoverage, std::max(col[k] * colourCoverage, dotGrey[k]), dot);
    }
    // Under Transparent Cold, alpha is the larger of hotness times coverage and the dot. The
    // return is premultiplied.
    const float a = look.transparentCold ? clamp01(std::max((1.0f - cold) * cov, dot)) : 1.0f;
    return {outc[0] * a, outc[1] * a, outc[2] * a, a};
}

// Each step returns on a fatal failure, because an ASSERT inside a helper returns only from that
// helper.
void EmberplateTest::SetUp() {
    PluginTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    load(EMBERPLATE_PATH, ffglhost::Units::Real, ffglhost::PluginTime::Driven);
    if (HasFatalFailure()) {
        return;
    }
    useViewport(64, 64);
    ASSERT_TRUE(instance.create(64, 64));
}

void EmberplateTest::TearDown() {
    // A failed SetUp or restart can leave no instance to destroy.
    if (instance.id() != nullptr) {
        EXPECT_EQ(instance.destroy(), FF_SUCCESS);
    }
    EXPECT_EQ(stateProblem(), "");
    ffglhost::releaseInputTexture(input);
    ffglhost::releaseHostFramebuffer(output);
    PluginTest::TearDown();
}

FFUInt32 EmberplateTest::hostIndex(Row row) const {
    return parameter(emberplate::params[row].name);
}

std::function<Rgba(int32_t, int32_t)> modelImage(const GridGeometry& grid, float heat, const Look& look,
                                                 int32_t originX, int32_t originY) {
    // The lambda captures grid and look by value, so the returned function outlives the arguments.
    // The origin shifts a sub-region read back away from (0, 0).
    return [grid, heat, look, originX, originY](int32_t x, int32_t y) {
        const std::array<float, 2> f = grid.inCell(x + originX, y + originY);
        return modelPixel(heat, look, f[0], f[1], grid.cell);
    };
}

void EmberplateTest::restart() {
    ASSERT_EQ(instance.destroy(), FF_SUCCESS);
    ASSERT_TRUE(instance.create(64, 64));
}

void EmberplateTest::usePlainCells() {
    set(HeatFrom, model::Brightness);
    set(Gain, 1.0f);
    set(Low, 0.0f);
    set(High, 1.0f);
    set(Palette, model::Mono);
    set(Glyphs, 3.0f);
    set(BackgroundDots, 0.0f);
    set(CellGap, 0.0f);
    set(Rise, 0.0f);
    set(Turbulence, 0.0f);
    set(Spread, 0.0f);
}

void EmberplateTest::set(Row row, float value) {
    ASSERT_EQ(instance.setFloat(hostIndex(row), value), FF_SUCCESS) << "row " << row;
}

void EmberplateTest::trigger(Row row) {
    set(row, 1.0f);
    set(row, 0.0f);
}

void EmberplateTest::useViewport(int32_t width, int32_t height) {
    ASSERT_TRUE(ffglhost::createHostFramebuffer(output, width, height));
}

void EmberplateTest::useInput(int32_t width, int32_t height,
                              const std::function<model::Rgb(int32_t, int32_t)>& colour,
                              int32_t hardwareWidth, int32_t hardwareHeight) {
    // Channels are clamped and rounded: 0.5 * 255 = 127.5 becomes 128. Alpha is always opaque.
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const model::Rgb c = colour(x, y);
            uint8_t* t =
                &texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k)
                t[k] = static_cast<uint8_t>(std::lround(model::clamp01(c[k]) * 255.0f));
            t[3] = 255;
        }
    }
    // A hardware size of 0 is passed through as 0.
    ASSERT_TRUE(ffglhost::createInputTexture(
        input, static_cast<uint32_t>(width), static_cast<uint32_t>(height), texels.data(),
        static_cast<uint32_t>(hardwareWidth), static_cast<uint32_t>(hardwareHeight)));
}

void EmberplateTest::useUniformInput(const model::Rgb& colour) {
    useInput(16, 16, [&](int32_t, int32_t) { return colour; });
}

void EmberplateTest::sendSpectrum(float lowBins) {
    // Bin 0 and bins 12 and up stay at 0.
    std::vector<float> bins(2048, 0.0f);
    for (size_t i = 1; i < 12; ++i) bins[i] = lowBins;
    ASSERT_EQ(instance.setElements(parameter("Audio FFT"), bins.data(), bins.size()), FF_SUCCESS);
}

void EmberplateTest::wait(double seconds) {
    advanceClock(instance, seconds);
}

Image EmberplateTest::frame() {
    // EXPECT lets a failed frame still be read back and compared.
    EXPECT_EQ(instance.processFrame(&input, output), FF_SUCCESS);
    return readOutput();
}

Image EmberplateTest::resetFrame() {
    trigger(Reset);
    return frame();
}

Image EmberplateTest::readOutput() const {
    Image image;
    image.width = output.width;
    image.height = output.height;
    image.pixels = ffglhost::readPixelsRgba8(output.framebuffer, 0, 0, output.width, output.height);
    return image;
}

GridGeometry EmberplateTest::geometry(float cellSize) const {
    const float w = static_cast<float>(output.width);
    const float h = static_cast<float>(output.height);
    // The cell is at least 3 pixels and at least the longer side / 512. At 64 x 64, cell 5 gives
    // 13 x 13 cells, and cell 1 becomes 3, giving 22 x 22. Each axis has at least 2 cells.
    const float c = std::max(std::max(cellSize, 3.0f), std::max(w, h) / 512.0f);
    return {c, std::max(2, static_cast<int32_t>(std::ceil(w / c))),
            std::max(2, static_cast<int32_t>(std::ceil(h / c))), w, h};
}

float EmberplateTest::cellHeat(const Image& image, const GridGeometry& grid, int32_t i, int32_t j) const {
    const std::array<int32_t, 2> p = grid.centrePixel(i, j);
    // The red channel in 0 to 1 equals the heat only under usePlainCells' Mono palette.
    return image.at(p[0], p[1])[0];
}

void expectImage(const Image& image, const std::function<Rgba(int32_t, int32_t)>& expected, float tol) {
    int misses = 0;
    std::ostringstream report;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const Rgba got = image.at(x, y);
            const Rgba want = expected(x, y);
            // break counts a pixel once, at its first channel outside tol. Only the first 5 misses
            // are written to the report.
            for (int k = 0; k < 4; ++k) {
                if (std::fabs(got[k] - want[k]) * 255.0f > tol) {
                    if (++misses <= 5) {
                        report << "\n  (" << x << ", " << y << ") channel " << k << ": got "
                               << got[k] * 255.0f << ", want " << want[k] * 255.0f;
                    }
                    break;
                }
            }
        }
    }
    EXPECT_EQ(misses, 0) << "pixels off by more than " << tol << report.str();
}

}  // namespace emberplate::test
