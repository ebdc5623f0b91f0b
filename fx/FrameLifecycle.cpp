// The GL side of FxPlugin: GL initialisation and release, and the frame flow that builds the effect
// lazily, sets the state its passes depend on, fills the FrameContext, calls the effect under guards
// and hands the host its state back.
#include <glad/gl.h>

#include <mutex>
#include <stdexcept>

#include "AudioAnalysis.h"
#include "FrameGlState.h"
#include "FxPlugin.h"
#include "FxPluginState.h"
#include "GlErrors.h"
#include "GlLoader.h"
#include "GlProgram.h"
#include "GlTexture.h"

namespace fx {

extern const char PassThroughBody[];

FFResult FxPlugin::InitGL(const FFGLViewportStruct*) {
    // The entry loaded GL through the framework's hook before it got here; only the verdict is read.
    state->phase = gl::glLoaded() ? GlPhase::Unbuilt : GlPhase::NoGl;
    state->clock.restart();
    return FF_SUCCESS;
}

FFResult FxPlugin::DeInitGL() {
    if (state->phase == GlPhase::NoGl) return FF_SUCCESS;
    // Vertex arrays and framebuffers can be deleted only in the context that made them: this one's,
    // if the instance drew here. Textures and buffers are shared by the contexts of a group and can be
    // deleted in any of them, but only in those: a host may end the instance while a context of
    // another group is current, where their names are that group's own objects. A context the
    // instance drew in, or one that sees its pass-through set, is of its group; elsewhere its objects
    // are let go of without a GL call and end with their group. Programs are shared by the instances
    // of the group and go with the last of them, in a context of that group.
    const gl::ContextKey here = state->contexts.find();
    // The search may have left a vertex array of this context bound, even one of the host's.
    glBindVertexArray(0);
    const bool inGroup = here.slot >= 0 || state->passThrough.inGroup();
    const gl::ContextScope inContext(here);
    try {
        ReleaseGL(inGroup ? GlRelease::Delete : GlRelease::AbandonToGroup);
    } catch (...) {
        // The effect's objects are lost either way; the framework's own must still go.
    }
    state->passThrough.release();
    if (inGroup) {
        state->contexts.release();
    } else {
        state->contexts.abandonToGroup();
    }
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
    const HostExtras hostExtras = captureHostExtras();
    const HostStateReset reset(frame.hostFbo, frame.viewport, hostExtras);
    if (frame.viewport[2] < 1 || frame.viewport[3] < 1) return FF_FAIL;
    setUpEffectState(hostExtras);
    // The vertex arrays and framebuffers of another context do not exist in this one: the instance
    // finds or makes its own here, and draws nothing where GL refuses them.
    const gl::ContextKey context = state->contexts.enter();
    if (context.slot < 0) return FF_FAIL;
    const gl::ContextScope inContext(context);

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
        bool passBuilt = false;
        {
            const std::unique_lock<std::mutex> lock = state->passThrough.use();
            if (!lock) throw std::runtime_error("no pass-through program set");
            gl::GlProgram& pass = state->passThrough.program(0);
            // Built once per group: another instance of the group may have built it, or failed to.
            if (pass.empty() && !state->passThrough.failed(0)) {
                if (gl::buildProgram(pass, PassThroughBody)) {
                    // Fill the uniform cache now, so a pass-through first needed on a later frame
                    // looks nothing up and allocates nothing then.
                    pass.uniform("uTex");
                    pass.uniform("uMaxUV");
                    pass.uniform("uOp");
                } else {
                    state->passThrough.markFailed(0);
                }
            }
            passBuilt = !pass.empty();
        }
        ready = passBuilt && BuildGL();
    } catch (...) {
        ready = false;
    }
    if (ready) {
        state->phase = GlPhase::Ready;
    } else {
        try {
            // In the context the build ran in: whatever it made is of this group.
            ReleaseGL(GlRelease::Delete);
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
    gl::drawFullscreenTriangle(state->contexts.vertexArray(gl::currentContext()));
}

void FxPlugin::DrawTexture(const FrameContext& frame, float opacity) {
    drawInput(frame, opacity);
}

bool FxPlugin::drawInput(const FrameContext& frame, float opacity) {
    if (frame.inputTexture == 0) return false;
    // Held from the uniforms to the draw: another thread may draw with the same program.
    const std::unique_lock<std::mutex> lock = state->passThrough.use();
    if (!lock) return false;
    gl::GlProgram& pass = state->passThrough.program(0);
    if (pass.empty()) return false;
    glUseProgram(pass.id());
    gl::bindTextureUnit(0, gl::TextureRef(frame.inputTexture));
    glUniform1i(pass.uniform("uTex"), 0);
    glUniform2f(pass.uniform("uMaxUV"), frame.maxU, frame.maxV);
    glUniform1f(pass.uniform("uOp"), opacity);
    drawFullscreen();
    return true;
}

void FxPlugin::DrawPassThrough(const FrameContext& frame) {
    // Whatever the effect drew must be replaced, not blended over.
    glDisable(GL_BLEND);
    if (!drawInput(frame, 1.0f)) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

}  // namespace fx
