// Cases that need a process of their own: the plugin's GL load happens once per process, and the
// driver settings they change must be in place before the first context exists. Each case is its own CTest
// entry, which sets the environment it names.
#include <glad/gl.h>

#include <cstdlib>
#include <cstring>

#include "FramesFixture.h"

namespace frames {
namespace {

constexpr ffglhost::Rgba8 green = {0, 255, 0, 255};
constexpr ffglhost::Rgba8 transparent = {0, 0, 0, 0};

// The process must have been started with name=value; the case proves nothing otherwise.
::testing::AssertionResult startedWith(const char* name, const char* value) {
    const char* set = std::getenv(name);
    if (set != nullptr && std::strcmp(set, value) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "run this case through ctest, which sets " << name << "=" << value;
}

// An OpenGL 3.2 context: the load fails, so this and every later instantiation fails.
TEST_F(FramesTest, OldContextRefusesEveryInstance) {
    ASSERT_TRUE(startedWith("MESA_GL_VERSION_OVERRIDE", "3.2"));
    load(EMBERPLATE_PATH);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    ASSERT_EQ(major * 10 + minor, 32) << "the driver ignored the version override";
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(instantiate(), nullptr) << "attempt " << attempt;
    }
}

// GLSL 4.10 refused by the driver: the pass-through program cannot be built either, so the real
// plugin shows transparent black instead of its effect, and still answers success.
TEST_F(FramesTest, RefusedGlslShowsTransparentBlack) {
    ASSERT_TRUE(startedWith("MESA_GLSL_VERSION_OVERRIDE", "330"));
    load(EMBERPLATE_PATH);
    ffglhost::HostInstance* instance = instantiate(16, 16);
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
        EXPECT_TRUE(allPixelsAre(pixels(target), transparent)) << "frame " << frame;
    }
    EXPECT_EQ(instance->destroy(), FF_SUCCESS);
    EXPECT_EQ(stateProblem(), "");
}

}  // namespace
}  // namespace frames
