// Instances at the host entry: de-instantiating an instance that never drew, and many instances
// made, drawn and destroyed without GL errors or growing GL object counts. What a failed GL load
// means for later instances is in FreshProcessTest.cpp.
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
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    ffglhost::HostInstance* instance = instantiate();
    ASSERT_NE(instance, nullptr);
    // The framework makes its GL objects on the first frame, so there is nothing to release yet.
    EXPECT_TRUE(ffglhost::countGlObjects() == before);
    EXPECT_EQ(instance->destroy(), FF_SUCCESS);
    EXPECT_TRUE(ffglhost::countGlObjects() == before);
    EXPECT_EQ(stateProblem(), "");
}

TEST_F(Instances, ManyInstancesComeAndGoWithoutErrorsOrGrowth) {
    const ffglhost::InputTexture& input = patternInput(24, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(24, 16, {0, 0, 0, 0});
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    for (int round = 0; round < 12; ++round) {
        ffglhost::HostInstance instance(library, &glState);
        ASSERT_TRUE(instance.create(24, 16)) << "round " << round;
        // Alternate between an instance that draws and one that is gone before its first frame.
        for (int frame = 0; frame < round % 3; ++frame) {
            ASSERT_EQ(instance.processFrame(&input, target), FF_SUCCESS) << "round " << round;
        }
        ASSERT_EQ(instance.destroy(), FF_SUCCESS);
        ASSERT_EQ(stateProblem(), "") << "round " << round;
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "round " << round;
    }
    const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
    EXPECT_TRUE(after == before) << "textures " << before.textures << " -> " << after.textures
                                 << ", framebuffers " << before.framebuffers << " -> " << after.framebuffers
                                 << ", programs " << before.programs << " -> " << after.programs
                                 << ", vertex arrays " << before.vertexArrays << " -> " << after.vertexArrays;
}

}  // namespace
}  // namespace frames
