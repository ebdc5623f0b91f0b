/*
 * Builds the patterned inputs and byte or float targets that the reliability tests draw with, and
 * measures the process. Each fixture helper creates its GL object, records a failed creation as a
 * non-fatal expectation, and returns the reference that keep gives back. The free functions make
 * the pattern texels, check float read-backs, read resident memory and format GL object counts.
 */
#include "ReliabilityFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace reliability {

const ffglhost::InputTexture& ReliabilityTest::patternInput(uint32_t width, uint32_t height,
                                                            uint32_t hardwareWidth, uint32_t hardwareHeight) {
    const std::vector<uint8_t> texels = patternPixels(width, height);
    ffglhost::InputTexture input;
    EXPECT_TRUE(
        ffglhost::createInputTexture(input, width, height, texels.data(), hardwareWidth, hardwareHeight));
    return keep(input);
}

const ffglhost::HostFramebuffer& ReliabilityTest::byteTarget(int32_t width, int32_t height) {
    ffglhost::HostFramebuffer target;
    EXPECT_TRUE(ffglhost::createHostFramebuffer(target, width, height));
    return keep(target);
}

const ffglhost::HostFramebuffer& ReliabilityTest::floatTarget(int32_t width, int32_t height) {
    ffglhost::HostFramebuffer target;
    EXPECT_TRUE(
        ffglhost::createHostFramebuffer(target, width, height, {0, 0, 0, 0}, ffglhost::TargetFormat::Floats));
    return keep(target);
}

std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* t = &texels[(size_t(y) * width + x) * 4];
            // Red runs from 40 at x = 0 to 251 at the last column: with width 48, x = 47 gives 40
            // + 47·211/47 = 251. A one-texel-wide image divides by 1 instead of 0, so it stays at
            // 40.
            t[0] = static_cast<uint8_t>(40 + (x * 211) / (width > 1 ? width - 1 : 1));
            t[1] = static_cast<uint8_t>(20 + (y * 200) / (height > 1 ? height - 1 : 1));
            // Blue mixes both coordinates, so texels that share a row or column still differ.
            t[2] = static_cast<uint8_t>((x * 37 + y * 91) % 256);
            t[3] = 255;
        }
    }
    return texels;
}

::testing::AssertionResult allFinite(const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            // Four floats per pixel: index 10 is pixel 2, channel 2.
            return ::testing::AssertionFailure()
                   << "value " << values[i] << " at pixel " << i / 4 << ", channel " << i % 4;
        }
    }
    return ::testing::AssertionSuccess();
}

size_t residentBytes() {
    long total = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    // The second field of statm is the resident size in pages.
    const int read = std::fscanf(statm, "%ld %ld", &total, &resident);
    std::fclose(statm);
    // Zero means the file could not be opened or did not yield both fields.
    return read == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::string describe(const ffglhost::GlObjectCounts& c) {
    std::ostringstream text;
    text << c.textures << " textures, " << c.framebuffers << " framebuffers, " << c.renderbuffers
         << " renderbuffers, " << c.buffers << " buffers, " << c.vertexArrays << " vertex arrays, "
         << c.programs << " programs, " << c.shaders << " shaders";
    return text.str();
}

}  // namespace reliability
