// The frei0r filter as ffmpeg drives it: the built filter opened with dlopen, f0r_init, one instance
// per frame size from f0r_construct, then f0r_update with frames in memory (top row first, packed
// width * 4 bytes) and ffmpeg's time stamps in milliseconds. Each sample is one f0r_update call: the
// filter hands the frame to its GL thread, uploads it, runs the effect, reads the result back and hands
// it over again before the call returns, so the call is the filter's whole cost per frame. An older
// build of the filter (--frei0r-baseline) is measured beside it in the same run.
//
// ffgl-render's cost per frame is measured on the same frames through the command's own renderer
// (upload, the instance's calls, read-back, rows turned), in a context of its own as the command makes
// one; the command's decoding and encoding through ffmpeg pipes are left out, as the frei0r figure
// leaves out ffmpeg's. Both get the picture that the effect alone draws from, rows in host order.
#include <EGL/egl.h>
#include <FlippedRows.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchPicture.h"
#include "Benchmarks.h"
#include "Frei0rApi.h"
#include "Frei0rBenchmarks.h"
#include "Renderer.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUpFrames = 4;
constexpr double FrameMilliseconds = 1000.0 / 60.0;

// The effect alone's picture, as a host holds it: rows from the top.
std::vector<uint32_t> hostPicture(const FrameSize& size) {
    const std::vector<uint8_t> bottomUp = benchPicture(size.width, size.height);
    std::vector<uint32_t> topDown(size_t(size.width) * size_t(size.height));
    ffglhost::copyRowsFlipped(bottomUp.data(), topDown.data(), size_t(size.width) * 4, size_t(size.height));
    return topDown;
}

struct FilterStage {
    f0r_instance_t instance = nullptr;
    std::vector<uint32_t> in;
    std::vector<uint32_t> out;
    double hostMilliseconds = 0.0;
    // On every thread, while the first frame made the effect's instance on the GL thread: proof that
    // the counter sees that thread.
    uint64_t firstFrameAllocations = 0;
};

struct FilterBuild {
    std::string path;
    vexlo::test::Frei0rApi api;
    std::map<std::string, FilterStage> stages;
};

// ffgl-render's renderer keeps its own context current where it was made; frames switch to it and
// back to the run's context.
struct RenderStage {
    std::unique_ptr<render::Renderer> renderer;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    render::Image input;
    int index = 0;
    double seconds = 0.0;
};

struct Frei0rRig {
    std::map<Filter, FilterBuild> builds;
    std::map<std::string, RenderStage> renders;
    std::string error;
};

Frei0rRig& rig() {
    static Frei0rRig all;
    return all;
}

const char* filterLabel(Filter filter) {
    return filter == Filter::Current ? "filter" : "baseline";
}

FilterStage* filterStage(Filter filter, const FrameSize& size) {
    auto build = rig().builds.find(filter);
    if (build == rig().builds.end()) return nullptr;
    auto found = build->second.stages.find(size.label);
    if (found != build->second.stages.end()) return &found->second;
    const vexlo::test::Frei0rApi& api = build->second.api;
    FilterStage stage;
    stage.instance = api.construct(unsigned(size.width), unsigned(size.height));
    if (stage.instance == nullptr) return nullptr;
    stage.in = hostPicture(size);
    stage.out.assign(stage.in.size(), 0);
    for (int i = 0; i < WarmUpFrames; ++i) {
        if (i == 0) startCountingAllocations(CountedThreads::Every);
        api.update(stage.instance, stage.hostMilliseconds, stage.in.data(), stage.out.data());
        if (i == 0) stage.firstFrameAllocations = stopCountingAllocations().otherThreads;
        stage.hostMilliseconds += FrameMilliseconds;
    }
    return &build->second.stages.emplace(size.label, std::move(stage)).first->second;
}

void filterFrames(benchmark::State& state, Filter filter, FrameSize size) {
    FilterStage* stage = filterStage(filter, size);
    if (stage == nullptr) {
        state.SkipWithError("the filter could not make an instance");
        return;
    }
    const vexlo::test::Frei0rApi& api = rig().builds.at(filter).api;
    const std::string key = filterKey(filter, size);
    for (auto _ : state) {
        startCountingAllocations(CountedThreads::Every);
        const Clock::time_point start = Clock::now();
        api.update(stage->instance, stage->hostMilliseconds, stage->in.data(), stage->out.data());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const AllocationCounts allocations = stopCountingAllocations();
        stage->hostMilliseconds += FrameMilliseconds;
        state.SetIterationTime(seconds);
        addSample(key, seconds);
        addSample(key + ".allocations", double(allocations.outsideGl + allocations.otherThreads));
    }
}

RenderStage* renderStage(const FrameSize& size) {
    auto found = rig().renders.find(size.label);
    if (found != rig().renders.end()) return &found->second;
    Env& env = Env::get();
    RenderStage stage;
    stage.input.resize(size.width, size.height);
    const std::vector<uint32_t> picture = hostPicture(size);
    std::memcpy(stage.input.rgba.data(), picture.data(), stage.input.rgba.size());
    try {
        stage.renderer = std::make_unique<render::Renderer>(env.session(Plugin::Effect), size.width,
                                                            size.height, size.width, size.height);
        stage.display = eglGetCurrentDisplay();
        stage.context = eglGetCurrentContext();
        stage.renderer->addTile({}, 0);
        for (; stage.index < WarmUpFrames; ++stage.index) {
            stage.renderer->renderFrame(stage.index, stage.seconds, 120.0f, stage.input, true, nullptr, 0);
            stage.seconds += 1.0 / 60.0;
        }
    } catch (const std::exception& error) {
        rig().error = error.what();
        if (stage.renderer) stage.renderer->close();
        env.makeCurrent();
        return nullptr;
    }
    env.makeCurrent();
    return &rig().renders.emplace(size.label, std::move(stage)).first->second;
}

void renderFrames(benchmark::State& state, FrameSize size) {
    RenderStage* stage = renderStage(size);
    if (stage == nullptr) {
        state.SkipWithError(("ffgl-render's renderer could not start: " + rig().error).c_str());
        return;
    }
    eglMakeCurrent(stage->display, EGL_NO_SURFACE, EGL_NO_SURFACE, stage->context);
    const std::string key = renderKey(size);
    for (auto _ : state) {
        startCountingAllocations();
        const Clock::time_point start = Clock::now();
        try {
            stage->renderer->renderFrame(stage->index, stage->seconds, 120.0f, stage->input, true, nullptr,
                                         0);
        } catch (const std::exception& error) {
            stopCountingAllocations();
            state.SkipWithError(error.what());
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const AllocationCounts allocations = stopCountingAllocations();
        ++stage->index;
        stage->seconds += 1.0 / 60.0;
        state.SetIterationTime(seconds);
        addSample(key, seconds);
        addSample(key + ".allocations", double(allocations.outsideGl));
    }
    Env::get().makeCurrent();
}

}  // namespace

std::string filterKey(Filter filter, const FrameSize& size) {
    return std::string("frei0r/") + filterLabel(filter) + "/" + size.label;
}

std::string renderKey(const FrameSize& size) {
    return std::string("ffglRender/") + size.label;
}

bool openFilters(const std::string& path, const std::string& baselinePath, std::string& error) {
    const auto open = [&error](Filter filter, const std::string& file) {
        FilterBuild& build = rig().builds[filter];
        build.path = file;
        if (!build.api.open(file, error)) {
            error = "frei0r filter " + file + ": " + error;
            return false;
        }
        if (build.api.init() != 1) {
            error = "frei0r filter " + file + ": f0r_init refused";
            return false;
        }
        return true;
    };
    return open(Filter::Current, path) && (baselinePath.empty() || open(Filter::Baseline, baselinePath));
}

uint64_t filterFirstFrameAllocations(Filter filter, const FrameSize& size) {
    const auto build = rig().builds.find(filter);
    if (build == rig().builds.end()) return 0;
    const auto stage = build->second.stages.find(size.label);
    return stage == build->second.stages.end() ? 0 : stage->second.firstFrameAllocations;
}

bool hasFilterBaseline() {
    return rig().builds.count(Filter::Baseline) != 0;
}

void registerFrei0rBenchmarks(const RunPlan& plan) {
    for (const FrameSize& size : Frei0rSizes) {
        const int frames = size.width < 1500 ? plan.frames * 3 / 2 : plan.frames;
        for (const auto& build : rig().builds) {
            benchmark::RegisterBenchmark(filterKey(build.first, size).c_str(), filterFrames, build.first,
                                         size)
                ->Iterations(frames)
                ->Repetitions(plan.repetitions)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(renderKey(size).c_str(), renderFrames, size)
            ->Iterations(frames)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    registerFrei0rStepBenchmarks(plan);
}

void releaseFrei0rBenchmarks() {
    for (auto& build : rig().builds) {
        for (auto& stage : build.second.stages) build.second.api.destruct(stage.second.instance);
        build.second.stages.clear();
        build.second.api.deinit();
    }
    for (auto& render : rig().renders) render.second.renderer->close();
    rig().renders.clear();
    Env::get().makeCurrent();
    releaseFrei0rStepBenchmarks();
}

}  // namespace bench
