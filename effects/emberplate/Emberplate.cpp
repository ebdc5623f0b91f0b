#include "Emberplate.h"

#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "CellGrid.h"
#include "EmberplateParams.h"
#include "GlProgram.h"
#include "GlTexture.h"

namespace emberplate {

extern const char HeatSimulationBody[];
extern const char ThermalDisplayBody[];

namespace {

// Option values arrive as reals; the shaders expect whole numbers (they add 0.5 and truncate).
float roundHalfAway(float v) {
    return std::trunc(v + std::copysign(0.5f, v));
}

}  // namespace

Emberplate::Emberplate() : fx::FxPlugin(pluginConfig()) {}

Emberplate::~Emberplate() = default;

bool Emberplate::BuildGL() {
    if (!fx::gl::buildProgram(heatProgram, HeatSimulationBody)) return false;
    return fx::gl::buildProgram(displayProgram, ThermalDisplayBody);
}

void Emberplate::ReleaseGL() {
    heatProgram.release();
    displayProgram.release();
    heatTargets[0].release();
    heatTargets[1].release();
}

void Emberplate::Render(fx::FrameContext& frame) {
    using fx::gl::bindTextureUnit;

    glDisable(GL_BLEND);

    // Without a picture there is nothing to simulate: the field, the clocks and a pending Reset wait
    // for the next frame that has one.
    if (frame.inputTexture == 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }

    const float width = static_cast<float>(frame.viewport[2]);
    const float height = static_cast<float>(frame.viewport[3]);

    const CellGrid grid = cellGridFor(values[CellSize], width, height);
    const float cell = grid.cell;
    const int32_t gw = grid.width;
    const int32_t gh = grid.height;

    // The Reset trigger is consumed first so that it never lingers into a later frame.
    bool reset = consumeEvent(Reset);
    reset = reset || frame.restart;
    reset = reset || heatTargets[0].width != gw || heatTargets[0].height != gh;

    bool targetsOk = heatTargets[0].ensure(gw, gh, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);
    targetsOk = targetsOk && heatTargets[1].ensure(gw, gh, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);
    if (!targetsOk) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame.hostFbo);
        glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
        DrawTexture(frame, 1.0f);
        return;
    }

    const float dt = std::min(frame.dt, 0.1f);
    effectTime = std::fmod(effectTime + dt, 4096.0f);
    // The 64 keeps the argument positive when the cycle runs backwards.
    cyclePhase = std::fmod(cyclePhase + values[PaletteCycle] * dt * 0.25f + 64.0f, 1.0f);

    const float audioHeat = values[AudioHeat];
    const float audioTarget = audioHeat > 0.0f ? audioHeat * std::min(frame.audioLow, 1.0f) : 0.0f;
    audioBoost = std::max(audioBoost * std::exp(-6.0f * dt), audioTarget);

    const float decay = values[Decay];
    const float keep = std::exp(-(0.3f + 9.0f * decay * decay) * dt);

    const float gwf = static_cast<float>(gw);
    const float ghf = static_cast<float>(gh);

    const int32_t w = 1 - current;
    glBindFramebuffer(GL_FRAMEBUFFER, heatTargets[w].framebuffer);
    glViewport(0, 0, gw, gh);
    glUseProgram(heatProgram.program);
    bindTextureUnit(0, heatTargets[current].texture);
    bindTextureUnit(1, frame.inputTexture);
    glUniform1i(heatProgram.uniform("uPrev"), 0);
    glUniform1i(heatProgram.uniform("uSrc"), 1);
    glUniform4f(heatProgram.uniform("uSrcP"), frame.maxU, frame.maxV, reset ? 1.0f : 0.0f, dt);
    glUniform4f(heatProgram.uniform("uHeat"), roundHalfAway(values[HeatFrom]), values[Gain], values[Low],
                values[High]);
    glUniform4f(heatProgram.uniform("uFlame"), 26.0f * values[Rise], keep, values[Turbulence],
                values[Spread]);
    glUniform4f(heatProgram.uniform("uMisc"), effectTime, audioBoost, cell * gwf / width,
                cell * ghf / height);
    glUniform2f(heatProgram.uniform("uGrid"), gwf, ghf);
    fx::gl::drawFullscreenTriangle(emptyVao);

    current = w;

    glBindFramebuffer(GL_FRAMEBUFFER, frame.hostFbo);
    glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
    const std::array<float, 4> colorA = colorParamRgba(ColorA);
    const std::array<float, 4> colorB = colorParamRgba(ColorB);
    glUseProgram(displayProgram.program);
    bindTextureUnit(0, heatTargets[current].texture);
    bindTextureUnit(1, frame.inputTexture);
    glUniform1i(displayProgram.uniform("uHeatTex"), 0);
    glUniform1i(displayProgram.uniform("uSrc"), 1);
    glUniform4f(displayProgram.uniform("uSrcP"), frame.maxU, frame.maxV, values[SourceMix],
                values[FxOpacity]);
    glUniform4f(displayProgram.uniform("uCell"), cell, values[CellGap], roundHalfAway(values[CellShape]),
                values[Smooth]);
    glUniform4f(displayProgram.uniform("uPal"), roundHalfAway(values[Palette]), values[PaletteShift],
                cyclePhase, values[TransparentCold] > 0.5f ? 1.0f : 0.0f);
    glUniform4f(displayProgram.uniform("uGlyph"), roundHalfAway(values[Glyphs]), values[GlyphLevel],
                values[GlyphDarkness], 0.0f);
    glUniform4f(displayProgram.uniform("uDots"), values[BackgroundDots], values[DotLevel], 0.0f, 0.0f);
    glUniform4fv(displayProgram.uniform("uColA"), 1, colorA.data());
    glUniform4fv(displayProgram.uniform("uColB"), 1, colorB.data());
    glUniform2f(displayProgram.uniform("uGrid"), gwf, ghf);
    glUniform2f(displayProgram.uniform("uView"), width, height);
    fx::gl::drawFullscreenTriangle(emptyVao);
}

}  // namespace emberplate
