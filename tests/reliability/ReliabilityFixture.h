// What the reliability tests share beyond the plugin fixture: pattern inputs, float targets whose
// read-back shows a NaN, and the process's resident memory.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GlObjectCounts.h"
#include "HostGl.h"
#include "PluginTest.h"

namespace reliability {

class ReliabilityTest : public vexlo::test::PluginTest {
protected:
    // An image whose texels all differ, inside a texture of the hardware size (0: the image size).
    const ffglhost::InputTexture& patternInput(uint32_t width, uint32_t height, uint32_t hardwareWidth = 0,
                                               uint32_t hardwareHeight = 0);
    const ffglhost::HostFramebuffer& byteTarget(int32_t width, int32_t height);
    // RGBA32F, so that whatever the plugin writes, NaN and infinities included, reads back unchanged.
    const ffglhost::HostFramebuffer& floatTarget(int32_t width, int32_t height);
};

// Texels of patternInput(width, height), rows from the bottom up.
std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height);

// Every value finite; the message names the first one that is not.
::testing::AssertionResult allFinite(const std::vector<float>& values);

// Resident memory of this process in bytes, from /proc/self/statm.
size_t residentBytes();

std::string describe(const ffglhost::GlObjectCounts& counts);

// True when the build runs under a sanitizer whose allocator keeps freed memory for a while, so the
// resident size says nothing about leaks.
constexpr bool quarantinedAllocator() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

}  // namespace reliability
