#include "FramesFixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace frames {

const host::InputTexture& FramesTest::solidInput(uint32_t width, uint32_t height, host::Rgba8 colour,
                                                 uint32_t hardwareWidth, uint32_t hardwareHeight) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = colour[i % 4];
    host::InputTexture input;
    EXPECT_TRUE(host::createInputTexture(input, width, height, texels.data(), hardwareWidth, hardwareHeight));
    return keep(input);
}

const host::InputTexture& FramesTest::patternInput(uint32_t width, uint32_t height) {
    const std::vector<uint8_t> texels = patternPixels(width, height);
    host::InputTexture input;
    EXPECT_TRUE(host::createInputTexture(input, width, height, texels.data()));
    return keep(input);
}

const host::HostFramebuffer& FramesTest::framebuffer(int32_t width, int32_t height, host::Rgba8 clear) {
    host::HostFramebuffer target;
    EXPECT_TRUE(host::createHostFramebuffer(target, width, height, clear));
    return keep(target);
}

std::vector<uint8_t> FramesTest::pixels(const host::HostFramebuffer& target) const {
    return host::readPixelsRgba8(target.framebuffer, 0, 0, target.width, target.height);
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

::testing::AssertionResult allPixelsAre(const std::vector<uint8_t>& pixels, host::Rgba8 expected,
                                        int tolerance) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (std::abs(int(pixels[i]) - int(expected[i % 4])) > tolerance) {
            const size_t p = i / 4 * 4;
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " is (" << int(pixels[p]) << ", " << int(pixels[p + 1]) << ", "
                   << int(pixels[p + 2]) << ", " << int(pixels[p + 3]) << "), expected (" << int(expected[0])
                   << ", " << int(expected[1]) << ", " << int(expected[2]) << ", " << int(expected[3]) << ")";
        }
    }
    if (pixels.empty()) return ::testing::AssertionFailure() << "no pixels";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pixelsMatchScaled(const std::vector<uint8_t>& actual,
                                             const std::vector<uint8_t>& expected, float scale,
                                             int tolerance) {
    if (actual.size() != expected.size() || actual.empty()) {
        return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        const int want = int(float(expected[i]) * scale + 0.5f);
        if (std::abs(int(actual[i]) - want) > tolerance) {
            return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << i % 4 << " is "
                                                 << int(actual[i]) << ", expected " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

int runInChild(const char* testName, const char* envName, const char* envValue) {
    const std::string filter = std::string("--gtest_filter=") + testName;
    std::vector<char*> environment;
    std::string setting;
    const size_t nameLength = envName != nullptr ? std::strlen(envName) : 0;
    for (char** e = environ; *e != nullptr; ++e) {
        if (nameLength != 0 && std::strncmp(*e, envName, nameLength) == 0 && (*e)[nameLength] == '=')
            continue;
        environment.push_back(*e);
    }
    if (nameLength != 0) {
        setting = std::string(envName) + "=" + envValue;
        environment.push_back(const_cast<char*>(setting.c_str()));
    }
    environment.push_back(nullptr);

    char self[] = "/proc/self/exe";
    char alsoDisabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {self, const_cast<char*>(filter.c_str()), alsoDisabled, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, environment.data()) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void finishChild() {
    // The child's verdict is its exit status. Leaving at once skips tearing down the instances and
    // the context of a process that ends anyway, where a driver fault would only blur the verdict.
    const int status = ::testing::Test::HasFailure() ? 1 : childPassed;
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace frames
