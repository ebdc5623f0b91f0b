#include "EmberplateFrames.h"

namespace frames {

void HostileObjects::create() {
    glGenSamplers(2, samplers);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(samplers[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenBuffers(1, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 32, 32);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void HostileObjects::attachDepthStencil() const {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glClearDepth(0.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearDepth(1.0);
}

void HostileObjects::release() {
    glDeleteSamplers(2, samplers);
    glDeleteBuffers(1, &unpackBuffer);
    glDeleteRenderbuffers(1, &depthStencil);
    *this = HostileObjects{};
}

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

void RealPluginFrames::requestReset(ffglhost::HostInstance& instance) const {
    const FFUInt32 reset = parameterIndex("Reset");
    EXPECT_EQ(instance.setFloat(reset, 0.0f), FF_SUCCESS);
    EXPECT_EQ(instance.setFloat(reset, 1.0f), FF_SUCCESS);
}

std::vector<std::vector<uint8_t>> RealPluginFrames::framesAfter(
    const std::function<void(GLuint hostFbo)>& hostState) {
    ffglhost::HostInstance* instance = instantiate(32, 32);
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return {};
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = framebuffer(32, 32, {0, 255, 0, 255});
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
    EXPECT_EQ(stateProblem(), "");
    return frames;
}

}  // namespace frames
