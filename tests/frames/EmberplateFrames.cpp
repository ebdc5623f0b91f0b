#include "EmberplateFrames.h"

namespace frames {

void RealPluginFrames::SetUp() {
    FramesTest::SetUp();
    if (HasFatalFailure()) return;
    load(EMBERPLATE_PATH);
}

FFUInt32 RealPluginFrames::parameterIndex(const std::string& name) const {
    for (FFUInt32 index = 0; index < library.numParameters(); ++index) {
        const char* found = library.parameterName(index);
        if (found != nullptr && name == found) return index;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

void RealPluginFrames::requestReset(host::HostInstance& instance) const {
    const FFUInt32 reset = parameterIndex("Reset");
    EXPECT_EQ(instance.setFloat(reset, 0.0f), FF_SUCCESS);
    EXPECT_EQ(instance.setFloat(reset, 1.0f), FF_SUCCESS);
}

std::vector<std::vector<uint8_t>> RealPluginFrames::framesAfter(
    const std::function<void(GLuint hostFbo)>& hostState) {
    host::HostInstance* instance = instantiate(32, 32);
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return {};
    const host::InputTexture& input = patternInput(32, 32);
    const host::HostFramebuffer& target = framebuffer(32, 32, {0, 255, 0, 255});
    FFGLTextureStruct texture{32, 32, 32, 32, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    std::vector<std::vector<uint8_t>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        requestReset(*instance);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, 32, 32);
        hostState(target.framebuffer);
        EXPECT_EQ(instance->processRecord(&record), FF_SUCCESS) << "frame " << frame;
        frames.push_back(pixels(target));
    }
    EXPECT_EQ(instance->stateProblem(), "");
    return frames;
}

}  // namespace frames
