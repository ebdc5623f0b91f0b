// What the frame and instance tests share beyond the plugin fixture: inputs of one colour or of a
// pattern, host framebuffers cleared to a colour, pixel comparisons, and re-running one test of this
// executable in a child process with a changed environment (for driver settings that must be in place
// before the first context exists).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostGl.h"
#include "PluginTest.h"

namespace frames {

class FramesTest : public vexlo::test::PluginTest {
protected:
    // An input of width x height texels of one colour, inside a texture of the hardware size.
    const host::InputTexture& solidInput(uint32_t width, uint32_t height, host::Rgba8 colour,
                                         uint32_t hardwareWidth = 0, uint32_t hardwareHeight = 0);
    // A width x height input whose texels all differ, so a shifted or scaled sampling shows.
    const host::InputTexture& patternInput(uint32_t width, uint32_t height);
    const host::HostFramebuffer& framebuffer(int32_t width, int32_t height, host::Rgba8 clear);

    std::vector<uint8_t> pixels(const host::HostFramebuffer& target) const;
};

// Texels of patternInput(width, height), rows from the bottom up.
std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height);

// Every pixel equal to expected within tolerance per channel; the message names the first that is not.
::testing::AssertionResult allPixelsAre(const std::vector<uint8_t>& pixels, host::Rgba8 expected,
                                        int tolerance = 0);
// Pixel by pixel: actual == expected x scale (rounded), within tolerance per channel.
::testing::AssertionResult pixelsMatchScaled(const std::vector<uint8_t>& actual,
                                             const std::vector<uint8_t>& expected, float scale,
                                             int tolerance = 1);

// Exit status of a child test that ran to its end without a failure. A distinct value, because a
// filter that matches no test would also let the child exit with 0.
constexpr int childPassed = 77;

// Runs the named test of this executable (a DISABLED_ one, so it never runs on its own) alone in a
// child process, with envName=envValue added to its environment when envName is given. Answers the
// child's exit status, or -1 when it could not be started or did not exit.
int runInChild(const char* testName, const char* envName = nullptr, const char* envValue = nullptr);
// Ends a child test: childPassed when the test has no failure so far, else 1.
[[noreturn]] void finishChild();

}  // namespace frames
