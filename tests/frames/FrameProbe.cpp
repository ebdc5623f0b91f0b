// A test-only effect that makes the framework's frame lifecycle visible through plugMain alone.
//
// Settings (option parameters, so their values travel unscaled whatever the host's range mode):
//   "Mode"            0 draws the input at half opacity, 1 BuildGL answers false, 2 BuildGL throws,
//                     3 draws like 0 but ReleaseGL throws.
//   "Throw On Frame"  0 never; k (up to 8) makes Render throw on the instance's k-th frame
//                     (frameIndex k - 1), after it has drawn into a corner and scrambled the GL state.
// Observations, written by the hooks and read back by the host:
//   "Builds", "Releases", "Renders" (integer: display text), "Frame Index" (integer: display text),
//   "Max U", "Max V", "Audio Low", "Step" (the clock's dt) (0..1 floats: get parameter), "Restart"
//   (toggle).
// Render also leaves a mess of GL state behind on purpose, for the framework's reset to clear up.
//
// Built once as an effect and once (FRAME_PROBE_GENERATOR) as a generator without video input.
#include <glad/gl.h>

#include <stdexcept>

#include "FrameProbeLayout.h"
#include "FxPlugin.h"
#include "GlProgram.h"
#include "GlTexture.h"
#include "PluginRegistration.h"

namespace {

using namespace probe;

constexpr fx::ParamKind optionKind = fx::ParamKind::Option;
constexpr fx::ParamKind integerKind = fx::ParamKind::Integer;
constexpr fx::ParamKind floatKind = fx::ParamKind::Float;
constexpr fx::ParamKind toggleKind = fx::ParamKind::Toggle;

const fx::ParamDesc rows[RowCount] = {
    {"Mode", optionKind, 0.0f, 0.0f, 0.0f, nullptr, "Draw|Build Fails|Build Throws|Release Throws", 0},
    {"Throw On Frame", optionKind, 0.0f, 0.0f, 0.0f, nullptr, "Never|1|2|3|4|5|6|7|8", 0},
    {"Builds", integerKind, 0.0f, 0.0f, 1e6f, nullptr, nullptr, 0},
    {"Releases", integerKind, 0.0f, 0.0f, 1e6f, nullptr, nullptr, 0},
    {"Renders", integerKind, 0.0f, 0.0f, 1e9f, nullptr, nullptr, 0},
    {"Frame Index", integerKind, 0.0f, 0.0f, 1e9f, nullptr, nullptr, 0},
    {"Max U", floatKind, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
    {"Max V", floatKind, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
    {"Audio Low", floatKind, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
    {"Restart", toggleKind, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
    {"Step", floatKind, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
};

#ifdef FRAME_PROBE_GENERATOR
constexpr bool generator = true;
#else
constexpr bool generator = false;
#endif

const fx::PluginConfig probeConfig = {rows, RowCount, generator, true};

class FrameProbe : public fx::FxPlugin {
public:
    FrameProbe() : FxPlugin(probeConfig) {}

    bool BuildGL() override {
        count(Builds);
        // Objects of its own, so a failed build leaves something that ReleaseGL must delete.
        scratch.create(4, 4, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA, GL_UNSIGNED_BYTE);
        fx::gl::buildProgram(scratchProgram, "out vec4 oCol;\nvoid main() { oCol = vec4(1.0); }\n");
        scratchArray.ensure();
        const int mode = modeValue();
        if (mode == BuildThrows) throw std::runtime_error("probe build throws");
        return mode != BuildFails && !scratch.empty() && !scratchProgram.empty() && !scratchArray.empty();
    }

    void ReleaseGL(fx::GlRelease release) override {
        count(Releases);
        if (release == fx::GlRelease::Delete) {
            scratch.release();
            scratchProgram.release();
            scratchArray.release();
        } else {
            scratch.abandonToGroup();
            scratchProgram.abandonToGroup();
            scratchArray.abandon();
        }
        if (modeValue() == ReleaseThrows) throw std::runtime_error("probe release throws");
    }

    fx::RenderResult Render(fx::FrameContext& frame) override {
        count(Renders);
        publish(FrameIndex, static_cast<float>(frame.frameIndex));
        publish(MaxU, frame.maxU);
        publish(MaxV, frame.maxV);
        publish(AudioLow, frame.audioLow);
        publish(Restart, frame.restart ? 1.0f : 0.0f);
        publish(Step, frame.dt);

        const float throwOn = param(ThrowOnFrame);
        if (throwOn > 0.0f && static_cast<uint64_t>(throwOn) == frame.frameIndex + 1) {
            // Half-drawn frame: red in a scissored corner, blending on, another target and viewport.
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 4, 4);
            glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, 1, 1);
            throw std::runtime_error("probe render throws");
        }

        // Whatever the host left, the framework has set what this draw depends on.
        DrawTexture(frame, 0.5f);
        if (frame.inputTexture == 0) {
            glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        leaveStateBehind();
        return fx::RenderResult::Drawn;
    }

private:
    int modeValue() const { return static_cast<int>(param(Mode)); }
    void count(Row row) { publish(row, param(row) + 1.0f); }

    // Everything a careless effect might leave; the framework must hand the host its defaults.
    void leaveStateBehind() {
        glUseProgram(scratchProgram.id());
        fx::gl::bindTextureUnit(5, scratch.ref());
        fx::gl::bindTextureUnit(2, scratch.ref());
        glBindVertexArray(scratchArray.id());
        glEnable(GL_BLEND);
        glBlendEquation(GL_MAX);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glViewport(1, 1, 2, 2);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    fx::gl::GlTexture scratch;
    fx::gl::GlProgram scratchProgram;
    fx::gl::VertexArray scratchArray;
};

FFResult createProbe(CFFGLPlugin** instance) {
    *instance = new FrameProbe();
    return FF_SUCCESS;
}

#ifdef FRAME_PROBE_GENERATOR
const fx::PluginRegistration registration(fx::PluginDescription::source("FPrG", "Frame Probe Gen",
                                                                        createProbe)
                                              .description("Test generator for the frame lifecycle")
                                              .about("Vexlo tests"));
#else
const fx::PluginRegistration registration(fx::PluginDescription::effect("FPrb", "Frame Probe", createProbe)
                                              .description("Test effect for the frame lifecycle")
                                              .about("Vexlo tests"));
#endif

}  // namespace
