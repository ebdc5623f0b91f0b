#include "ThermalPasses.h"

#include <glad/gl.h>

#include <cmath>

namespace emberplate {

extern const char HeatSimulationBody[];
extern const char ThermalDisplayBody[];

namespace {

// Both passes read the field on unit 0 and the input on unit 1.
void useWithTextures(fx::gl::GlProgram& program, const char* fieldSampler, fx::gl::TextureRef field,
                     fx::gl::TextureRef input) {
    glUseProgram(program.id());
    fx::gl::bindTextureUnit(0, field);
    fx::gl::bindTextureUnit(1, input);
    glUniform1i(program.uniform(fieldSampler), 0);
    glUniform1i(program.uniform("uSrc"), 1);
}

// Option values arrive as reals; the shaders expect whole numbers (they add 0.5 and truncate).
float roundHalfAway(float v) {
    return std::trunc(v + std::copysign(0.5f, v));
}

}  // namespace

HeatUniforms heatUniforms(const Settings& settings, const PassFrame& frame) {
    const auto& v = settings.values;
    const float decay = v[Decay];
    const float gw = static_cast<float>(frame.grid.width);
    const float gh = static_cast<float>(frame.grid.height);
    HeatUniforms u{};
    u.source = {frame.maxU, frame.maxV, frame.reset ? 1.0f : 0.0f, frame.dt};
    u.heat = {roundHalfAway(v[HeatFrom]), v[Gain], v[Low], v[High]};
    u.flame = {26.0f * v[Rise], std::exp(-(0.3f + 9.0f * decay * decay) * frame.dt), v[Turbulence],
               v[Spread]};
    u.misc = {frame.time, frame.audioBoost, frame.grid.cell * gw / frame.viewWidth,
              frame.grid.cell * gh / frame.viewHeight};
    u.gridWidth = gw;
    u.gridHeight = gh;
    return u;
}

DisplayUniforms displayUniforms(const Settings& settings, const PassFrame& frame) {
    const auto& v = settings.values;
    DisplayUniforms u{};
    u.source = {frame.maxU, frame.maxV, v[SourceMix], v[FxOpacity]};
    u.cell = {frame.grid.cell, v[CellGap], roundHalfAway(v[CellShape]), v[Smooth]};
    u.palette = {roundHalfAway(v[Palette]), v[PaletteShift], frame.cyclePhase,
                 v[TransparentCold] > 0.5f ? 1.0f : 0.0f};
    u.glyph = {roundHalfAway(v[Glyphs]), v[GlyphLevel], v[GlyphDarkness]};
    u.dots = {v[BackgroundDots], v[DotLevel]};
    u.colorA = settings.colorA;
    u.colorB = settings.colorB;
    u.gridWidth = static_cast<float>(frame.grid.width);
    u.gridHeight = static_cast<float>(frame.grid.height);
    u.viewWidth = frame.viewWidth;
    u.viewHeight = frame.viewHeight;
    return u;
}

bool ThermalPasses::build() {
    if (!fx::gl::buildProgram(heat, HeatSimulationBody)) return false;
    return fx::gl::buildProgram(display, ThermalDisplayBody);
}

void ThermalPasses::release() {
    heat.release();
    display.release();
}

void ThermalPasses::useHeat(const HeatUniforms& u, fx::gl::TextureRef previousField,
                            fx::gl::TextureRef input) {
    useWithTextures(heat, "uPrev", previousField, input);
    glUniform4f(heat.uniform("uSrcP"), u.source.maxU, u.source.maxV, u.source.reset, u.source.dt);
    glUniform4f(heat.uniform("uHeat"), u.heat.mode, u.heat.gain, u.heat.low, u.heat.high);
    glUniform4f(heat.uniform("uFlame"), u.flame.rise, u.flame.keep, u.flame.turbulence, u.flame.spread);
    glUniform4f(heat.uniform("uMisc"), u.misc.time, u.misc.audioBoost, u.misc.extentX, u.misc.extentY);
    glUniform2f(heat.uniform("uGrid"), u.gridWidth, u.gridHeight);
}

void ThermalPasses::useDisplay(const DisplayUniforms& u, fx::gl::TextureRef field, fx::gl::TextureRef input) {
    useWithTextures(display, "uHeatTex", field, input);
    glUniform4f(display.uniform("uSrcP"), u.source.maxU, u.source.maxV, u.source.sourceMix, u.source.opacity);
    glUniform4f(display.uniform("uCell"), u.cell.side, u.cell.gap, u.cell.shape, u.cell.smooth);
    glUniform4f(display.uniform("uPal"), u.palette.palette, u.palette.shift, u.palette.cyclePhase,
                u.palette.transparentCold);
    glUniform4f(display.uniform("uGlyph"), u.glyph.type, u.glyph.level, u.glyph.darkness, 0.0f);
    glUniform4f(display.uniform("uDots"), u.dots.amount, u.dots.level, 0.0f, 0.0f);
    glUniform4fv(display.uniform("uColA"), 1, u.colorA.data());
    glUniform4fv(display.uniform("uColB"), 1, u.colorB.data());
    glUniform2f(display.uniform("uGrid"), u.gridWidth, u.gridHeight);
    glUniform2f(display.uniform("uView"), u.viewWidth, u.viewHeight);
}

}  // namespace emberplate
