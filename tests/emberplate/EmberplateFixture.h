// Drives the built Emberplate plugin through plugMain on a headless GL context, on the host's clock,
// and reads its output back. Parameters are set by table row in their own units: the session asks every range
// (code 41) when it opens the plugin, which switches every Float parameter of this process to real units, and
// finds each row's host parameter by the row's name.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmberplateParams.h"
#include "HostGl.h"
#include "HostInstance.h"
#include "PluginTest.h"
#include "ThermalModel.h"

namespace emberplate::test {

using Rgba = std::array<float, 4>;

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows from the bottom up

    Rgba at(int32_t x, int32_t y) const;
};

// Where a cell of the grid lies in the viewport, computed as the effect lays it out.
struct GridGeometry {
    float cell;
    int32_t cellsX;
    int32_t cellsY;
    float viewWidth;
    float viewHeight;

    // Position inside the cell (-0.5 to 0.5) of the pixel centre (x, y).
    std::array<float, 2> inCell(int32_t x, int32_t y) const;
    // The pixel whose centre lies nearest to the centre of cell (i, j).
    std::array<int32_t, 2> centrePixel(int32_t i, int32_t j) const;
};

// The look of a uniformly heated field, without marks: what the display pass draws for heat h.
struct Look {
    int palette = model::Mono;
    int shape = model::Square;
    float gap = 0.0f;
    float dots = 0.0f;
    float dotLevel = 0.1f;
    bool transparentCold = false;
};
Rgba modelPixel(float heat, const Look& look, float fx, float fy, float cell);
// The model's picture of a uniformly heated grid, for expectImage: pixel (x, y) of the image read
// back from (originX, originY) of the viewport.
std::function<Rgba(int32_t, int32_t)> modelImage(const GridGeometry& grid, float heat, const Look& look,
                                                 int32_t originX = 0, int32_t originY = 0);

class EmberplateTest : public vexlo::test::PluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Public so that the case tables' steps can call them.
    // Plain cells: Brightness heat with Low 0, High 1 and Gain 1 (heat = smoothstep of the luma), the
    // Mono palette (the pixel is the heat), no marks, no dots, no rise, spread or wobble.
    void usePlainCells();
    // A new 64 x 64 instance in place of the current one: its field and clock start again.
    void restart();
    void set(Row row, float value);
    void trigger(Row row);
    // Replaces the output framebuffer (the viewport the next frames get).
    void useViewport(int32_t width, int32_t height);
    // The picture fills the lower-left corner of a texture of the hardware size (0: the picture's
    // own), the rest holding ffglhost's outside fill, as hosts hand pictures over.
    void useInput(int32_t width, int32_t height, const std::function<model::Rgb(int32_t, int32_t)>& colour,
                  int32_t hardwareWidth = 0, int32_t hardwareHeight = 0);
    void useUniformInput(const model::Rgb& colour);
    // Elements 1 to 11 (the low band) at level, every other element 0.
    void sendSpectrum(float lowBins);

    // The next frame comes seconds after the previous one (the plugin runs on the host's clock).
    void wait(double seconds);
    // One frame with the current input; the output read back whole.
    Image frame();
    // A frame after a Reset trigger: its field holds the picture's heat alone.
    Image resetFrame();
    Image readOutput() const;
    GridGeometry geometry(float cellSize) const;
    // Mono heat of cell (i, j) as drawn: its centre pixel's red channel.
    float cellHeat(const Image& image, const GridGeometry& grid, int32_t i, int32_t j) const;
    // The host parameter of a table row (a colour's: its hue), found by the row's name.
    FFUInt32 hostIndex(Row row) const;

protected:
    ffglhost::HostInstance instance{library, &glState};
    ffglhost::HostFramebuffer output;
    ffglhost::InputTexture input;
};

// Compares every pixel with expected(x, y) within tol (in 0..255 steps) and reports the first misses.
void expectImage(const Image& image, const std::function<Rgba(int32_t, int32_t)>& expected, float tol);

}  // namespace emberplate::test
