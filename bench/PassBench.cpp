// The effect's heat pass, and its per-cell and display passes together, at 1920x1080 with the
// default parameters: the host cannot see inside a plugMain call, so the passes are driven here
// through the same unit that the renderer calls (same programs, same uniform packing), on the same
// driver, with the parameter table's defaults. The small heat pass is drawn several times between two
// glFinish calls, so its figure is the pass's own cost and not the wait for an idle pipeline; it is then
// compared with the effect's whole frame.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <array>
#include <chrono>

#include "BenchEnv.h"
#include "Benchmarks.h"
#include "CellGrid.h"
#include "EmberplateParams.h"
#include "GlProgram.h"
#include "GlTexture.h"
#include "HostGl.h"
#include "ThermalPasses.h"

namespace bench {

const char HeatPassKey[] = "pass/heat/1920x1080";
const char DisplayPassKey[] = "pass/display/1920x1080";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int HeatDrawsPerSample = 16;
// One draw per sample: the rasteriser drops a full-screen opaque draw that the next one covers.
constexpr int DisplayDrawsPerSample = 1;
constexpr float FrameStep = 1.0f / 60.0f;

std::array<float, 4> rgba(uint32_t rgb) {
    return {float((rgb >> 16) & 0xFFu) / 255.0f, float((rgb >> 8) & 0xFFu) / 255.0f,
            float(rgb & 0xFFu) / 255.0f, 1.0f};
}

// The table's defaults, as a fresh instance's renderer reads them.
emberplate::Settings defaultSettings() {
    emberplate::Settings settings{};
    for (int32_t row = 0; row < emberplate::RowCount; ++row) {
        settings.values[size_t(row)] = emberplate::params[row].defaultValue;
    }
    settings.colorA = rgba(emberplate::params[emberplate::ColorA].color);
    settings.colorB = rgba(emberplate::params[emberplate::ColorB].color);
    return settings;
}

struct PassRig {
    bool tried = false;
    bool ready = false;
    emberplate::ThermalPasses passes;
    emberplate::ThermalField field;
    ffglhost::HostFramebuffer output;
    fx::gl::VertexArray vertexArray;
    fx::gl::TextureRef input;
    emberplate::Settings settings{};
    emberplate::PassFrame frame{};

    bool setUp() {
        tried = true;
        const ffglhost::InputTexture* picture = Env::get().input(MainSize);
        if (picture == nullptr) return false;
        input = fx::gl::TextureRef(picture->texture);
        settings = defaultSettings();
        frame.maxU = 1.0f;
        frame.maxV = 1.0f;
        frame.viewWidth = float(MainSize.width);
        frame.viewHeight = float(MainSize.height);
        frame.grid =
            emberplate::cellGridFor(settings.values[emberplate::CellSize], frame.viewWidth, frame.viewHeight);
        frame.dt = FrameStep;
        const int32_t gw = frame.grid.width;
        const int32_t gh = frame.grid.height;
        ready = vertexArray.ensure() && passes.build() && field.ensure(gw, gh) &&
                ffglhost::createHostFramebuffer(output, MainSize.width, MainSize.height);
        // A field with hot and cold cells, as the display pass meets it in use.
        for (int i = 0; ready && i < 8; ++i) drawHeat();
        // The display program is built at its first draw, which no sample is to hold.
        ready = ready && displayDrawn();
        glFinish();
        return ready;
    }

    void drawHeat() {
        frame.time += FrameStep;
        passes.useHeat(emberplate::heatUniforms(settings, frame), field, input);
        fx::gl::drawFullscreenTriangle(vertexArray);
        field.swap();
    }

    bool displayDrawn() {
        const emberplate::OutputTarget target{output.framebuffer, 0, 0, output.width, output.height};
        // The picture has the output's size, as in the frames through plugMain.
        return passes.drawDisplay(emberplate::displayUniforms(settings, frame), field, {input, true}, target,
                                  [this] { fx::gl::drawFullscreenTriangle(vertexArray); });
    }

    void drawDisplay() { displayDrawn(); }

    void release() {
        passes.release();
        field.release();
        ffglhost::releaseHostFramebuffer(output);
        vertexArray.release();
        glUseProgram(0);
        ready = false;
    }
};

PassRig& rig() {
    static PassRig passes;
    return passes;
}

template <void (PassRig::*Draw)(), int Draws>
void passTime(benchmark::State& state, const char* key) {
    PassRig& passes = rig();
    if (!passes.tried) passes.setUp();
    if (!passes.ready) {
        state.SkipWithError("the passes could not be built");
        return;
    }
    glFinish();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Draws; ++i) (passes.*Draw)();
        glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / Draws;
        state.SetIterationTime(seconds);
        addSample(key, seconds);
    }
}

}  // namespace

void registerPassBenchmarks(const RunPlan& plan) {
    benchmark::RegisterBenchmark(HeatPassKey, passTime<&PassRig::drawHeat, HeatDrawsPerSample>, HeatPassKey)
        ->Iterations(plan.frames)
        ->Repetitions(plan.repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(DisplayPassKey, passTime<&PassRig::drawDisplay, DisplayDrawsPerSample>,
                                 DisplayPassKey)
        ->Iterations(plan.frames)
        ->Repetitions(plan.repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void releasePassBenchmarks() {
    if (rig().tried) rig().release();
}

}  // namespace bench
