// What the frame and instance tests share beyond the plugin fixture: inputs of one colour or of a
// pattern, host framebuffers cleared to a colour, pixel comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GlObjectCounts.h"
#include "HostGl.h"
#include "PluginTest.h"

namespace frames {

class FramesTest : public vexlo::test::PluginTest {
protected:
    // An input of width x height texels of one colour, inside a texture of the hardware size.
    const ffglhost::InputTexture& solidInput(uint32_t width, uint32_t height, ffglhost::Rgba8 colour,
                                             uint32_t hardwareWidth = 0, uint32_t hardwareHeight = 0);
    // A width x height input whose texels all differ, so a shifted or scaled sampling shows.
    const ffglhost::InputTexture& patternInput(uint32_t width, uint32_t height);
    const ffglhost::HostFramebuffer& framebuffer(int32_t width, int32_t height, ffglhost::Rgba8 clear);

    std::vector<uint8_t> pixels(const ffglhost::HostFramebuffer& target) const;
};

// Texels of patternInput(width, height), rows from the bottom up.
std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height);

// Every pixel equal to expected within tolerance per channel; the message names the first that is not.
::testing::AssertionResult allPixelsAre(const std::vector<uint8_t>& pixels, ffglhost::Rgba8 expected,
                                        int tolerance = 0);
// Pixel by pixel: actual == expected x scale (rounded), within tolerance per channel.
::testing::AssertionResult pixelsMatchScaled(const std::vector<uint8_t>& actual,
                                             const std::vector<uint8_t>& expected, float scale,
                                             int tolerance = 1);

}  // namespace frames
