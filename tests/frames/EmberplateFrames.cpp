/*
 * Builds the GL objects a hostile host leaves bound, and drives the built Emberplate library
 * through runs of three frames. HostileObjects::create must run on the current context before any
 * case uses its names, and release gives them back. framesAfter pulses Reset before each frame,
 * rebinds the host's framebuffer and viewport, and calls run.before. It then processes one reused
 * record and calls run.after. In the multisampled run, each frame is resolved into the
 * single-sampled target before its pixels are read.
 */
#include "EmberplateFrames.h"

namespace frames {

namespace {

GLuint compileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One point in the middle of clip space, its value captured by transform feedback.
GLuint linkCaptureProgram() {
    const GLuint program = glCreateProgram();
    const GLuint vertex =
        compileShader(GL_VERTEX_SHADER,
                      "#version 410 core\nout float captured;\n"
                      "void main() { captured = 1.0; gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n");
    const GLuint fragment =
        compileShader(GL_FRAGMENT_SHADER, "#version 410 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    const char* varying = "captured";
    // Varyings only take effect at link time, so this call has to come before glLinkProgram.
    glTransformFeedbackVaryings(program, 1, &varying, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    // The attached shaders are only flagged for deletion here; they live on inside the program
    // until glDeleteProgram in release.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// A samples-passed query around one point drawn into a 1x1 framebuffer of its own.
GLuint queryThatPassed(GLuint program) {
    GLuint colour = 0, framebuffer = 0, vertexArray = 0, query = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // A 1x1 viewport puts the point at the clip-space origin on the one pixel's centre, so the
    // query counts a sample. The viewport is left like this, and framesAfter sets its own before
    // every frame.
    glViewport(0, 0, 1, 1);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndQuery(GL_SAMPLES_PASSED);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    // The query outlives its framebuffer, because its result is already counted; HostileObjects
    // keeps it for glBeginConditionalRender.
    return query;
}

}  // namespace

void HostileObjects::create() {
    glGenSamplers(2, samplers);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_T, GL_REPEAT);
    // This sampler has a mipmap minifying filter, so a texture without mipmaps sampled through it
    // is incomplete.
    glSamplerParameteri(samplers[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenBuffers(1, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
    // At 16 bytes, any texture upload that reads from this bound buffer runs past its end.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 32, 32);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    captureProgram = linkCaptureProgram();
    glGenBuffers(1, &captureBuffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, captureBuffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, 4096, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    // This has to follow linkCaptureProgram, because the query's point is drawn with
    // captureProgram.
    passedQuery = queryThatPassed(captureProgram);
}

void HostileObjects::attachDepthStencil() const {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    // With depth cleared to 0, the default GL_LESS test fails for every fragment, and a stencil of
    // 0 fails GL_EQUAL 1. Clear depth goes back to 1 so later clears keep the default.
    glClearDepth(0.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearDepth(1.0);
}

// Every name is deleted and then the struct is reset to zeros, so a second release deletes only
// name 0, which GL ignores.
void HostileObjects::release() {
    glDeleteSamplers(2, samplers);
    glDeleteBuffers(1, &unpackBuffer);
    glDeleteRenderbuffers(1, &depthStencil);
    glDeleteProgram(captureProgram);
    glDeleteBuffers(1, &captureBuffer);
    glDeleteQueries(1, &passedQuery);
    *this = HostileObjects{};
}

void RealPluginFrames::SetUp() {
    FramesTest::SetUp();
    if (HasFatalFailure()) return;
    load(EMBERPLATE_PATH);
}

// This is a linear search over the library's names. An unknown name records a failure and returns
// 0, so the caller goes on with the first parameter.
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
    // Setting 0 first makes a rising edge even when the previous frame left Reset at 1.
    EXPECT_EQ(instance.setFloat(reset, 0.0f), FF_SUCCESS);
    EXPECT_EQ(instance.setFloat(reset, 1.0f), FF_SUCCESS);
}

std::vector<std::vector<uint8_t>> RealPluginFrames::framesAfter(
    const std::function<void(GLuint hostFbo)>& hostState) {
    return framesAfter(HostRun{hostState});
}

std::vector<std::vector<uint8_t>> RealPluginFrames::framesAfter(const HostRun& run) {
    ffglhost::HostInstance* instance = instantiate(32, 32);
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return {};
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = framebuffer(32, 32, {0, 255, 0, 255});
    GLuint samples = 0;
    GLuint hostFbo = target.framebuffer;
    // The 4-sample framebuffer is cleared to the same green as target, so the multisampled and
    // single-sampled runs start from one picture.
    if (run.multisampled) {
        EXPECT_EQ(instance->setFloat(parameterIndex("FX Opacity"), 0.5f), FF_SUCCESS);
        glGenRenderbuffers(1, &samples);
        glBindRenderbuffer(GL_RENDERBUFFER, samples);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 32, 32);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &hostFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samples);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    FFGLTextureStruct texture{32, 32, 32, 32, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    // One record, built once, serves all three frames.
    ProcessOpenGLStruct record{1, textures, hostFbo};
    std::vector<std::vector<uint8_t>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        requestReset(*instance);
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        glViewport(0, 0, 32, 32);
        run.before(hostFbo);
        EXPECT_EQ(instance->processRecord(&record), FF_SUCCESS) << "frame " << frame;
        run.after();
        // A multisample resolve needs equal source and destination rectangles. After the blit,
        // hostFbo is bound again as both read and draw framebuffer.
        if (run.multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, hostFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
            glBlitFramebuffer(0, 0, 32, 32, 0, 0, 32, 32, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        }
        frames.push_back(pixels(target));
    }
    // The host state is checked once, after the last frame.
    EXPECT_EQ(stateProblem(), "");
    if (run.multisampled) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &hostFbo);
        glDeleteRenderbuffers(1, &samples);
    }
    return frames;
}

}  // namespace frames
