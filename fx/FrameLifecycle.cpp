// The GL side of FxPlugin: GL initialisation and release, and the frame flow that builds the effect
// lazily, fills the FrameContext, calls the effect under guards and hands the host its state back.
#include <glad/gl.h>

#include "AudioAnalysis.h"
#include "FxPlugin.h"
#include "GlLoader.h"
#include "GlProgram.h"
#include "GlTexture.h"

namespace fx {

extern const char PassThroughBody[];

namespace {

// Errors are drained, never reported: nothing here could act on them. Bounded, because a lost
// context may answer errors for ever and a frame must not hang on it.
void drainGlErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Runs on every way out of a frame once the host state was captured, exceptions included. The host
// gets its framebuffer and viewport back; everything else is set to the defaults hosts expect, not
// to what the host had before (that would cost a query per item every frame).
class HostStateReset {
public:
    HostStateReset(uint32_t hostFbo, const int32_t (&viewport)[4])
        : fbo(hostFbo), rect{viewport[0], viewport[1], viewport[2], viewport[3]} {}
    HostStateReset(const HostStateReset&) = delete;
    HostStateReset& operator=(const HostStateReset&) = delete;

    ~HostStateReset() {
        // Hosts assert that no program, vertex array or vertex buffer is left bound.
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Effects sample from several units; leave none bound and unit 0 active as hosts expect.
        for (GLenum unit = 8; unit-- > 0;) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // The output must end up in the host's framebuffer and it expects its own viewport back.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(rect[0], rect[1], rect[2], rect[3]);
        // Hosts composite the next layer with their own blending; hand it back off and neutral.
        glDisable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ZERO);
        // Any of these left on would clip or drop the host's next draw.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Texture uploads change it for odd-width rows; hosts upload with the GL default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Errors of this frame are ours; the host must not find them on its next check.
        drainGlErrors();
    }

private:
    uint32_t fbo;
    int32_t rect[4];
};

void bindHostTarget(const FrameContext& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.hostFbo);
    glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
}

}  // namespace

FFResult FxPlugin::InitGL(const FFGLViewportStruct*) {
    // The entry loaded GL through the framework's hook before it got here; only the verdict is read.
    glReady = gl::glLoaded();
    built = false;
    ready = false;
    clock.restart();
    return FF_SUCCESS;
}

FFResult FxPlugin::DeInitGL() {
    if (glReady) {
        try {
            ReleaseGL();
        } catch (...) {
            // The effect's objects are lost either way; the framework's own must still go.
        }
        passProgram.release();
        gl::releaseVertexArray(emptyVao);
        drainGlErrors();
    }
    built = false;
    ready = false;
    return FF_SUCCESS;
}

FFResult FxPlugin::ProcessOpenGL(ProcessOpenGLStruct* record) {
    if (record == nullptr) return FF_FAIL;

    FrameContext frame = FrameContext::cleared();
    const FFGLTextureStruct* input = record->numInputTextures != 0 && record->inputTextures != nullptr
                                         ? record->inputTextures[0]
                                         : nullptr;
    if (input != nullptr) {
        frame.inputTexture = input->Handle;
        frame.inputWidth = input->Width;
        frame.inputHeight = input->Height;
        if (input->HardwareWidth != 0)
            frame.maxU = static_cast<float>(input->Width) / static_cast<float>(input->HardwareWidth);
        if (input->HardwareHeight != 0)
            frame.maxV = static_cast<float>(input->Height) / static_cast<float>(input->HardwareHeight);
    }
    if (!config.generator && frame.inputTexture == 0) return FF_FAIL;
    if (!glReady) return FF_FAIL;

    drainGlErrors();
    frame.hostFbo = record->HostFBO;
    glGetIntegerv(GL_VIEWPORT, frame.viewport);
    const HostStateReset reset(frame.hostFbo, frame.viewport);
    if (frame.viewport[2] < 1 || frame.viewport[3] < 1) return FF_FAIL;

    clock.advance(monotonicSeconds(), GetHostBpm(), GetHostBarPhase(), frame);

    if (!built) runFirstFrameBuild(frame);

    if (audioParam >= 0 && HasParam(static_cast<FFUInt32>(audioParam))) {
        FFUInt32 count = 0;
        const RelaxedFloat* bins = GetParamElementValues(static_cast<FFUInt32>(audioParam), count);
        analyseSpectrum(bins, count, frame);
    }

    if (ready) {
        bool failed = false;
        try {
            Render(frame);
        } catch (...) {
            failed = true;
        }
        // The effect may have left its own target, viewport or scissor behind, finished or not.
        bindHostTarget(frame);
        glDisable(GL_SCISSOR_TEST);
        // Overwrites whatever the effect drew before it threw: the frame shows the input instead.
        if (failed) DrawPassThrough(frame);
    } else {
        DrawPassThrough(frame);
    }
    return FF_SUCCESS;
}

void FxPlugin::runFirstFrameBuild(const FrameContext& frame) {
    // Set first: a build that throws or fails is not attempted again until GL is initialised anew.
    built = true;
    try {
        gl::ensureVertexArray(emptyVao);
        const bool passBuilt = gl::buildProgram(passProgram, PassThroughBody);
        if (passBuilt) {
            // Fill the uniform cache now, so a pass-through first needed on a later frame looks
            // nothing up and allocates nothing then.
            passProgram.uniform("uTex");
            passProgram.uniform("uMaxUV");
            passProgram.uniform("uOp");
        }
        ready = passBuilt && emptyVao != 0 && BuildGL();
    } catch (...) {
        ready = false;
    }
    if (!ready) {
        try {
            ReleaseGL();
        } catch (...) {
            // Cleaning up after a failed build; nothing more can be done about it.
        }
    }
    bindHostTarget(frame);
}

void FxPlugin::DrawTexture(const FrameContext& frame, float opacity) {
    if (frame.inputTexture == 0 || passProgram.program == 0) return;
    glUseProgram(passProgram.program);
    gl::bindTextureUnit(0, frame.inputTexture);
    glUniform1i(passProgram.uniform("uTex"), 0);
    glUniform2f(passProgram.uniform("uMaxUV"), frame.maxU, frame.maxV);
    glUniform1f(passProgram.uniform("uOp"), opacity);
    gl::drawFullscreenTriangle(emptyVao);
}

void FxPlugin::DrawPassThrough(const FrameContext& frame) {
    // Whatever the effect drew must be replaced, not blended over.
    glDisable(GL_BLEND);
    if (frame.inputTexture != 0 && passProgram.program != 0) {
        DrawTexture(frame, 1.0f);
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

}  // namespace fx
