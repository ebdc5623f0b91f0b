/*
 * Runs one frame of the thermal effect. It reads every parameter once and sizes the cell grid from
 * Cell Size and the viewport. It then advances the effect's three clocks and, under the shared
 * programs' lock, runs the heat pass into the spare field target. Finally it swaps that target in
 * and draws the per-cell and display passes into the host's framebuffer. A missing input, targets
 * that cannot be made or programs that cannot be had return NotReady with nothing drawn.
 */
#include "Emberplate.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "CellGrid.h"
#include "EmberplateParams.h"

namespace emberplate {

Emberplate::Emberplate() : fx::FxPlugin(pluginConfig()) {}

Emberplate::~Emberplate() = default;

bool Emberplate::BuildGL() {
    return passes.build();
}

void Emberplate::ReleaseGL(fx::GlRelease release) {
    passes.release();
    // Any other release mode lets go of the field without GL calls, for when no context of the
    // share group is current.
    if (release == fx::GlRelease::Delete) {
        field.release();
    } else {
        field.abandonToGroup();
    }
}

Settings Emberplate::readSettings() const {
    Settings settings{};
    for (int32_t row = 0; row < RowCount; ++row) {
        settings.values[size_t(row)] = param(row);
    }
    settings.colorA = color(ColorA);
    settings.colorB = color(ColorB);
    return settings;
}

fx::RenderResult Emberplate::Render(fx::FrameContext& frame) {
    // Without a picture there is nothing to simulate: the field, the clocks and a pending Reset wait
    // for the next frame that has one.
    if (frame.inputTexture == 0) return fx::RenderResult::NotReady;

    const Settings settings = readSettings();
    PassFrame pass{};
    pass.maxU = frame.maxU;
    pass.maxV = frame.maxV;
    pass.viewWidth = static_cast<float>(frame.viewport[2]);
    pass.viewHeight = static_cast<float>(frame.viewport[3]);
    pass.grid = cellGridFor(settings.values[CellSize], pass.viewWidth, pass.viewHeight);
    const int32_t gw = pass.grid.width;
    const int32_t gh = pass.grid.height;

    // The Reset trigger is consumed first so that it never lingers into a later frame.
    pass.reset = consumeEvent(Reset);
    pass.reset = pass.reset || frame.restart;
    // Checked before ensure() remakes the targets: a new grid size starts from cleared targets, so
    // the simulation restarts with them.
    pass.reset = pass.reset || !field.holds(gw, gh);

    if (!field.ensure(gw, gh)) return fx::RenderResult::NotReady;

    pass.dt = std::min(frame.dt, 0.1f);
    effectTime = std::fmod(effectTime + pass.dt, 4096.0f);
    // The 64 keeps the argument positive when the cycle runs backwards.
    cyclePhase = std::fmod(cyclePhase + settings.values[PaletteCycle] * pass.dt * 0.25f + 64.0f, 1.0f);
    const float audioHeat = settings.values[AudioHeat];
    const float audioTarget = audioHeat > 0.0f ? audioHeat * std::min(frame.audioLow, 1.0f) : 0.0f;
    // Jumps at once up to the audio target and otherwise falls off by a factor of e^-6 per second:
    // at dt 0.1 a boost of 1 falls to about 0.55.
    audioBoost = std::max(audioBoost * std::exp(-6.0f * pass.dt), audioTarget);
    pass.time = effectTime;
    pass.audioBoost = audioBoost;
    pass.cyclePhase = cyclePhase;

    // Held until Render returns, across the heat draw and both display draws, so no other instance
    // sets these programs' uniforms in between.
    const std::unique_lock<std::mutex> programs = passes.prepare();
    if (!programs) return fx::RenderResult::NotReady;
    const fx::gl::TextureRef input(frame.inputTexture);
    passes.useHeat(heatUniforms(settings, pass), field, input);
    drawFullscreen();
    // After the swap, latestHeat() is the field just written, which the per-cell and display
    // passes then read.
    field.swap();

    const OutputTarget output{frame.hostFbo, frame.viewport[0], frame.viewport[1], frame.viewport[2],
                              frame.viewport[3]};
    const bool texelPerPixel = frame.inputWidth == static_cast<uint32_t>(frame.viewport[2]) &&
                               frame.inputHeight == static_cast<uint32_t>(frame.viewport[3]);
    const bool drawn = passes.drawDisplay(displayUniforms(settings, pass), field, {input, texelPerPixel},
                                          output, [this] { drawFullscreen(); });
    return drawn ? fx::RenderResult::Drawn : fx::RenderResult::NotReady;
}

}  // namespace emberplate
