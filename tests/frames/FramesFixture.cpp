/*
 * Builds GL inputs and host framebuffers for the frame tests, passing each to keep and returning
 * the reference it gives back. It also makes a premultiplied test pattern and checks read-back
 * pixels against a solid colour or a scaled copy of expected bytes. The checks return gtest
 * AssertionResults that name the first mismatching pixel.
 */
#include "FramesFixture.h"

#include <cstdlib>

namespace frames {

const ffglhost::InputTexture& FramesTest::solidInput(uint32_t width, uint32_t height, ffglhost::Rgba8 colour,
                                                     uint32_t hardwareWidth, uint32_t hardwareHeight) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    // Byte i takes channel i % 4 of colour, so every pixel repeats the same four RGBA bytes.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = colour[i % 4];
    ffglhost::InputTexture input;
    EXPECT_TRUE(
        ffglhost::createInputTexture(input, width, height, texels.data(), hardwareWidth, hardwareHeight));
    // A failed createInputTexture is only recorded by EXPECT_TRUE; the input is still kept and
    // returned.
    return keep(input);
}

const ffglhost::InputTexture& FramesTest::patternInput(uint32_t width, uint32_t height) {
    const std::vector<uint8_t> texels = patternPixels(width, height);
    ffglhost::InputTexture input;
    EXPECT_TRUE(ffglhost::createInputTexture(input, width, height, texels.data()));
    return keep(input);
}

const ffglhost::HostFramebuffer& FramesTest::framebuffer(int32_t width, int32_t height,
                                                         ffglhost::Rgba8 clear) {
    ffglhost::HostFramebuffer target;
    EXPECT_TRUE(ffglhost::createHostFramebuffer(target, width, height, clear));
    return keep(target);
}

std::vector<uint8_t> FramesTest::pixels(const ffglhost::HostFramebuffer& target) const {
    return ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, target.width, target.height);
}

std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* t = &texels[(size_t(y) * width + x) * 4];
            // Premultiplied, as hosts hand over their layers: no channel above alpha.
            t[3] = uint8_t(200 + (x + y) % 56);
            t[0] = uint8_t((x * 37 + y * 11) % (t[3] + 1u));
            t[1] = uint8_t((x * 5 + y * 53) % (t[3] + 1u));
            t[2] = uint8_t((x * y * 7 + 13) % (t[3] + 1u));
        }
    }
    return texels;
}

::testing::AssertionResult allPixelsAre(const std::vector<uint8_t>& pixels, ffglhost::Rgba8 expected,
                                        int tolerance) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (std::abs(int(pixels[i]) - int(expected[i % 4])) > tolerance) {
            // Rounds i down to its pixel's first byte, so the message shows all four channels of
            // the failing pixel.
            const size_t p = i / 4 * 4;
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " is (" << int(pixels[p]) << ", " << int(pixels[p + 1]) << ", "
                   << int(pixels[p + 2]) << ", " << int(pixels[p + 3]) << "), expected (" << int(expected[0])
                   << ", " << int(expected[1]) << ", " << int(expected[2]) << ", " << int(expected[3]) << ")";
        }
    }
    // Checked after the loop because an empty vector never enters it and would otherwise pass.
    if (pixels.empty()) return ::testing::AssertionFailure() << "no pixels";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pixelsMatchScaled(const std::vector<uint8_t>& actual,
                                             const std::vector<uint8_t>& expected, float scale,
                                             int tolerance) {
    // Unequal sizes or no bytes fail before any channel is compared.
    if (actual.size() != expected.size() || actual.empty()) {
        return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        // Adds 0.5 before truncating, which rounds to the nearest value. For expected 133 and
        // scale 0.5: 66.5 + 0.5 gives 67.
        const int want = int(float(expected[i]) * scale + 0.5f);
        if (std::abs(int(actual[i]) - want) > tolerance) {
            return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << i % 4 << " is "
                                                 << int(actual[i]) << ", expected " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace frames
