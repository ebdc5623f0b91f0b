// Instances at the host entry: the one-time GL load and what a failed one means for every later
// instance (a load tried with no context current: tests/host), de-instantiating an instance that
// never drew, and many instances made, drawn and destroyed without GL errors or growing GL object
// counts.
#include <glad/gl.h>

#include "FramesFixture.h"

namespace frames {
namespace {

class Instances : public FramesTest {
protected:
    void SetUp() override {
        FramesTest::SetUp();
        if (HasFatalFailure()) return;
        load(EMBERPLATE_PATH);
    }
};

TEST_F(Instances, NeverDrawnInstanceEndsWithoutTouchingGlObjects) {
    const host::GlObjectCounts before = host::countGlObjects();
    host::HostInstance* instance = instantiate();
    ASSERT_NE(instance, nullptr);
    // The framework makes its GL objects on the first frame, so there is nothing to release yet.
    EXPECT_TRUE(host::countGlObjects() == before);
    EXPECT_EQ(instance->destroy(), FF_SUCCESS);
    EXPECT_TRUE(host::countGlObjects() == before);
    EXPECT_EQ(instance->stateProblem(), "");
}

TEST_F(Instances, ManyInstancesComeAndGoWithoutErrorsOrGrowth) {
    const host::InputTexture& input = patternInput(24, 16);
    const host::HostFramebuffer& target = framebuffer(24, 16, {0, 0, 0, 0});
    const host::GlObjectCounts before = host::countGlObjects();
    for (int round = 0; round < 12; ++round) {
        host::HostInstance instance(library);
        ASSERT_TRUE(instance.create(24, 16)) << "round " << round;
        // Alternate between an instance that draws and one that is gone before its first frame.
        for (int frame = 0; frame < round % 3; ++frame) {
            ASSERT_EQ(instance.processFrame(&input, target), FF_SUCCESS) << "round " << round;
        }
        ASSERT_EQ(instance.destroy(), FF_SUCCESS);
        ASSERT_EQ(instance.stateProblem(), "") << "round " << round;
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "round " << round;
    }
    const host::GlObjectCounts after = host::countGlObjects();
    EXPECT_TRUE(after == before) << "textures " << before.textures << " -> " << after.textures
                                 << ", framebuffers " << before.framebuffers << " -> " << after.framebuffers
                                 << ", programs " << before.programs << " -> " << after.programs
                                 << ", vertex arrays " << before.vertexArrays << " -> " << after.vertexArrays;
}

// An OpenGL 3.2 context: the load fails, so this and every later instantiation fails.
TEST(InstancesChild, OldContextRefusesEveryInstance) {
    EXPECT_EQ(runInChild("Instances.DISABLED_OldContextChild", "MESA_GL_VERSION_OVERRIDE", "3.2"),
              childPassed);
}

TEST_F(Instances, DISABLED_OldContextChild) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    ASSERT_EQ(major * 10 + minor, 32) << "the driver ignored the version override";
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(instantiate(), nullptr) << "attempt " << attempt;
    finishChild();
}

}  // namespace
}  // namespace frames
