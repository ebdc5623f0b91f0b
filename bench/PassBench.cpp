// Each of the effect's two passes on its own, at 1920x1080 with the default parameters: the host
// cannot see inside a plugMain call, so the passes are built here from the same embedded shader texts
// that the plugin compiles, on the same driver, with the uniforms that the renderer sets for the
// default parameters. The small heat pass is drawn several times between two glFinish calls, so its
// figure is the pass's own cost and not the wait for an idle pipeline; it is then compared with the
// effect's whole frame.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <chrono>
#include <cmath>

#include "BenchEnv.h"
#include "Benchmarks.h"
#include "CellGrid.h"
#include "EmberplateParams.h"
#include "GlProgram.h"
#include "GlTexture.h"
#include "HostGl.h"

namespace emberplate {
extern const char HeatSimulationBody[];
extern const char ThermalDisplayBody[];
}  // namespace emberplate

namespace bench {

const char HeatPassKey[] = "pass/heat/1920x1080";
const char DisplayPassKey[] = "pass/display/1920x1080";

namespace {

using Clock = std::chrono::steady_clock;
using emberplate::Row;

constexpr int HeatDrawsPerSample = 16;
// One draw per sample: the rasteriser drops a full-screen opaque draw that the next one covers.
constexpr int DisplayDrawsPerSample = 1;
constexpr float FrameStep = 1.0f / 60.0f;

float byDefault(Row row) {
    return emberplate::params[row].defaultValue;
}

struct PassRig {
    bool tried = false;
    bool ready = false;
    fx::gl::GlProgram heat;
    fx::gl::GlProgram display;
    fx::gl::RenderTarget field[2];
    ffglhost::HostFramebuffer output;
    uint32_t vertexArray = 0;
    uint32_t inputTexture = 0;
    emberplate::CellGrid grid{};
    int current = 0;
    float time = 0.0f;

    bool setUp() {
        tried = true;
        const ffglhost::InputTexture* input = Env::get().input(MainSize);
        if (input == nullptr) return false;
        inputTexture = input->texture;
        grid = emberplate::cellGridFor(byDefault(emberplate::CellSize), float(MainSize.width),
                                       float(MainSize.height));
        fx::gl::ensureVertexArray(vertexArray);
        ready = vertexArray != 0 && fx::gl::buildProgram(heat, emberplate::HeatSimulationBody) &&
                fx::gl::buildProgram(display, emberplate::ThermalDisplayBody) &&
                field[0].ensure(grid.width, grid.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE) &&
                field[1].ensure(grid.width, grid.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE) &&
                ffglhost::createHostFramebuffer(output, MainSize.width, MainSize.height);
        // A field with hot and cold cells, as the display pass meets it in use.
        for (int i = 0; ready && i < 8; ++i) drawHeat();
        glFinish();
        return ready;
    }

    void drawHeat() {
        using namespace emberplate;
        const float decay = byDefault(Decay);
        const float keep = std::exp(-(0.3f + 9.0f * decay * decay) * FrameStep);
        const float w = float(MainSize.width);
        const float h = float(MainSize.height);
        time += FrameStep;
        const int target = 1 - current;
        glBindFramebuffer(GL_FRAMEBUFFER, field[target].framebuffer);
        glViewport(0, 0, grid.width, grid.height);
        glUseProgram(heat.program);
        fx::gl::bindTextureUnit(0, field[current].texture);
        fx::gl::bindTextureUnit(1, inputTexture);
        glUniform1i(heat.uniform("uPrev"), 0);
        glUniform1i(heat.uniform("uSrc"), 1);
        glUniform4f(heat.uniform("uSrcP"), 1.0f, 1.0f, 0.0f, FrameStep);
        glUniform4f(heat.uniform("uHeat"), byDefault(HeatFrom), byDefault(Gain), byDefault(Low),
                    byDefault(High));
        glUniform4f(heat.uniform("uFlame"), 26.0f * byDefault(Rise), keep, byDefault(Turbulence),
                    byDefault(Spread));
        glUniform4f(heat.uniform("uMisc"), time, 0.0f, grid.cell * float(grid.width) / w,
                    grid.cell * float(grid.height) / h);
        glUniform2f(heat.uniform("uGrid"), float(grid.width), float(grid.height));
        fx::gl::drawFullscreenTriangle(vertexArray);
        current = target;
    }

    void drawDisplay() {
        using namespace emberplate;
        glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
        glViewport(0, 0, output.width, output.height);
        glUseProgram(display.program);
        fx::gl::bindTextureUnit(0, field[current].texture);
        fx::gl::bindTextureUnit(1, inputTexture);
        glUniform1i(display.uniform("uHeatTex"), 0);
        glUniform1i(display.uniform("uSrc"), 1);
        glUniform4f(display.uniform("uSrcP"), 1.0f, 1.0f, byDefault(SourceMix), byDefault(FxOpacity));
        glUniform4f(display.uniform("uCell"), grid.cell, byDefault(CellGap), byDefault(CellShape),
                    byDefault(Smooth));
        glUniform4f(display.uniform("uPal"), byDefault(Palette), byDefault(PaletteShift), 0.0f,
                    byDefault(TransparentCold));
        glUniform4f(display.uniform("uGlyph"), byDefault(Glyphs), byDefault(GlyphLevel),
                    byDefault(GlyphDarkness), 0.0f);
        glUniform4f(display.uniform("uDots"), byDefault(BackgroundDots), byDefault(DotLevel), 0.0f, 0.0f);
        // The custom colours play no part in the cost of the default palette.
        glUniform4f(display.uniform("uColA"), 0.03f, 0.06f, 0.23f, 1.0f);
        glUniform4f(display.uniform("uColB"), 1.0f, 0.31f, 0.85f, 1.0f);
        glUniform2f(display.uniform("uGrid"), float(grid.width), float(grid.height));
        glUniform2f(display.uniform("uView"), float(output.width), float(output.height));
        fx::gl::drawFullscreenTriangle(vertexArray);
    }

    void release() {
        heat.release();
        display.release();
        field[0].release();
        field[1].release();
        ffglhost::releaseHostFramebuffer(output);
        fx::gl::releaseVertexArray(vertexArray);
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
