// The GL side of FxPlugin: GL initialisation and release, and the frame flow that builds the effect
// lazily, sets the state its passes depend on, fills the FrameContext, calls the effect under guards
// and hands the host its state back.
#include <glad/gl.h>

#include "AudioAnalysis.h"
#include "FxPlugin.h"
#include "FxPluginState.h"
#include "GlErrors.h"
#include "GlLoader.h"
#include "GlProgram.h"
#include "GlTexture.h"

namespace fx {

extern const char PassThroughBody[];

namespace {

// Units effects may sample from: the setup frees them of sampler objects, the reset of textures.
constexpr GLuint EffectTextureUnits = 8;

// Before anything is drawn: hosts hand over whatever their own drawing left, and every item here,
// left as some host had it, was seen to clip, drop or change the passes' output.
void setUpEffectState() {
    // The passes cover their whole target; a host scissor box would clip the grid-sized heat targets
    // and freeze the field.
    glDisable(GL_SCISSOR_TEST);
    // Full-screen triangles carry no depth and may face either way; stencil tests against a buffer
    // the host filled would drop them, and with rasterizer discard nothing reaches any target.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_RASTERIZER_DISCARD);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The passes write every channel as it is: the heat field keeps data in all four, and the output
    // is premultiplied colour that the host composites itself.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    // The passes' values are written as computed, never re-encoded on the way into a target.
    glDisable(GL_FRAMEBUFFER_SRGB);
    // With a pixel-unpack buffer bound, allocating a target's storage would read from that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // A sampler object on a unit overrides the filtering and wrapping the textures were made with.
    for (GLuint unit = 0; unit < EffectTextureUnits; ++unit) {
        glBindSampler(unit, 0);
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
        for (GLuint unit = EffectTextureUnits; unit-- > 0;) {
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
        gl::drainGlErrors();
    }

private:
    uint32_t fbo;
    int32_t rect[4];
};

}  // namespace

FFResult FxPlugin::InitGL(const FFGLViewportStruct*) {
    // The entry loaded GL through the framework's hook before it got here; only the verdict is read.
    state->phase = gl::glLoaded() ? GlPhase::Unbuilt : GlPhase::NoGl;
    state->clock.restart();
    return FF_SUCCESS;
}

FFResult FxPlugin::DeInitGL() {
    if (state->phase == GlPhase::NoGl) return FF_SUCCESS;
    try {
        ReleaseGL();
    } catch (...) {
        // The effect's objects are lost either way; the framework's own must still go.
    }
    state->passProgram.release();
    gl::releaseVertexArray(state->emptyVao);
    gl::drainGlErrors();
    // GL stays loaded: a frame after this builds everything again.
    state->phase = GlPhase::Unbuilt;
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
    if (!state->config.generator && frame.inputTexture == 0) return FF_FAIL;
    if (state->phase == GlPhase::NoGl) return FF_FAIL;

    gl::drainGlErrors();
    frame.hostFbo = record->HostFBO;
    glGetIntegerv(GL_VIEWPORT, frame.viewport);
    const HostStateReset reset(frame.hostFbo, frame.viewport);
    if (frame.viewport[2] < 1 || frame.viewport[3] < 1) return FF_FAIL;
    setUpEffectState();

    state->clock.advance(monotonicSeconds(), GetHostBpm(), GetHostBarPhase(), frame);

    if (state->phase == GlPhase::Unbuilt) runFirstFrameBuild(frame);

    if (state->audioParam >= 0 && HasParam(static_cast<FFUInt32>(state->audioParam))) {
        FFUInt32 count = 0;
        const RelaxedFloat* bins = GetParamElementValues(static_cast<FFUInt32>(state->audioParam), count);
        analyseSpectrum(bins, count, frame);
    }

    if (state->phase == GlPhase::Ready) {
        renderEffect(frame);
    } else {
        DrawPassThrough(frame);
    }
    return FF_SUCCESS;
}

void FxPlugin::runFirstFrameBuild(const FrameContext& frame) {
    // Decided before the attempt: a build that throws or fails is not attempted again until GL is
    // initialised anew.
    state->phase = GlPhase::BuildFailed;
    bool ready = false;
    try {
        gl::ensureVertexArray(state->emptyVao);
        gl::GlProgram& pass = state->passProgram;
        const bool passBuilt = gl::buildProgram(pass, PassThroughBody);
        if (passBuilt) {
            // Fill the uniform cache now, so a pass-through first needed on a later frame looks
            // nothing up and allocates nothing then.
            pass.uniform("uTex");
            pass.uniform("uMaxUV");
            pass.uniform("uOp");
        }
        ready = passBuilt && state->emptyVao != 0 && BuildGL();
    } catch (...) {
        ready = false;
    }
    if (ready) {
        state->phase = GlPhase::Ready;
    } else {
        try {
            ReleaseGL();
        } catch (...) {
            // Cleaning up after a failed build; nothing more can be done about it.
        }
    }
    bindHostTarget(frame);
}

void FxPlugin::renderEffect(FrameContext& frame) {
    RenderResult result = RenderResult::NotReady;
    try {
        result = Render(frame);
    } catch (...) {
        // Costs only this frame: the next one calls Render again.
    }
    // The effect may have left its own target, viewport or scissor behind, finished or not.
    bindHostTarget(frame);
    glDisable(GL_SCISSOR_TEST);
    // Overwrites whatever the effect drew before it gave up: the frame shows the input instead.
    if (result != RenderResult::Drawn) DrawPassThrough(frame);
}

void FxPlugin::bindHostTarget(const FrameContext& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.hostFbo);
    glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
}

void FxPlugin::drawFullscreen() const {
    gl::drawFullscreenTriangle(state->emptyVao);
}

void FxPlugin::DrawTexture(const FrameContext& frame, float opacity) {
    gl::GlProgram& pass = state->passProgram;
    if (frame.inputTexture == 0 || pass.empty()) return;
    glUseProgram(pass.id());
    gl::bindTextureUnit(0, gl::TextureRef(frame.inputTexture));
    glUniform1i(pass.uniform("uTex"), 0);
    glUniform2f(pass.uniform("uMaxUV"), frame.maxU, frame.maxV);
    glUniform1f(pass.uniform("uOp"), opacity);
    drawFullscreen();
}

void FxPlugin::DrawPassThrough(const FrameContext& frame) {
    // Whatever the effect drew must be replaced, not blended over.
    glDisable(GL_BLEND);
    if (frame.inputTexture != 0 && !state->passProgram.empty()) {
        DrawTexture(frame, 1.0f);
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

}  // namespace fx
