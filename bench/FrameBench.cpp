// Whole frames through plugMain: the frame time of the effect (and of a baseline build of it) at its
// default and its costliest settings and of the pass-through at each size (glFinish inside the timed
// span, so the GL work counts), what a new instance's first frame costs, and what one call of code
// 17 costs the host's thread outside the GL driver, with its GL calls and heap allocations.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <chrono>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchEnv.h"
#include "Benchmarks.h"
#include "GlInterposer.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// A new instance's first frame swings by half from one start to the next on a shared machine (its
// compiles and page faults): six starts per repetition give its median thirty samples.
constexpr int StartsPerRepetition = 6;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void frameTime(benchmark::State& state, Plugin plugin, FrameSize size, Preset preset) {
    Env& env = Env::get();
    Stage* stage = env.stage(plugin, size, preset);
    if (stage == nullptr) {
        state.SkipWithError("the instance could not be set up");
        return;
    }
    const std::string key = frameKey(plugin, size, preset);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const FFResult result = env.frame(*stage);
        glFinish();
        const double seconds = secondsSince(start);
        if (result != FF_SUCCESS) {
            state.SkipWithError("frame refused");
            break;
        }
        state.SetIterationTime(seconds);
        addSample(key, seconds);
    }
}

// The call alone, without glFinish: the driver only queues work here, except where the plugin makes
// it wait (reading back a target it has just drawn). The time inside GL calls is taken by the
// interposer's wrappers (their own clock readings are taken back out). The plugin's own share is
// measured apart, on further calls with the driver stubbed out: the wall time between GL calls of a
// real frame also holds the time that the rasteriser's threads take the shared cores away.
void callCost(benchmark::State& state, Plugin plugin) {
    Env& env = Env::get();
    Stage* stage = env.stage(plugin, MainSize);
    if (stage == nullptr) {
        state.SkipWithError("the instance could not be set up");
        return;
    }
    const std::string key = callKey(plugin);
    const double reading = clockReadingSeconds();
    for (auto _ : state) {
        glFinish();
        resetGlCalls();
        glTiming.ticks = 0;
        glTiming.on = true;
        startCountingAllocations();
        const Clock::time_point start = Clock::now();
        const FFResult result = env.frame(*stage);
        const double seconds = secondsSince(start);
        const AllocationCounts allocations = stopCountingAllocations();
        glTiming.on = false;
        const double calls = double(totalGlCalls());
        glFinish();

        // First the call right after the frame's glFinish, as a host makes it (caches cold after the
        // rasteriser's threads ran), then again once code and data are in the cache.
        glTiming.stubbed = true;
        uint64_t stubStart = ticks();
        bool stubsOk = env.frame(*stage) == FF_SUCCESS;
        const double coldSeconds = double(ticks() - stubStart) / ticksPerSecond();
        stubsOk = stubsOk && env.frame(*stage) == FF_SUCCESS;
        stubStart = ticks();
        stubsOk = stubsOk && env.frame(*stage) == FF_SUCCESS;
        const double warmSeconds = double(ticks() - stubStart) / ticksPerSecond();
        glTiming.stubbed = false;
        if (result != FF_SUCCESS || !stubsOk) {
            state.SkipWithError("frame refused");
            break;
        }
        state.SetIterationTime(seconds);
        const double call = seconds - 2.0 * reading * calls;
        const double insideGl = double(glTiming.ticks) / ticksPerSecond() - reading * calls;
        addSample(key + ".wall", call);
        addSample(key + ".insideGl", insideGl);
        addSample(key + ".outsideCold", coldSeconds);
        addSample(key + ".outsideWarm", warmSeconds);
        addSample(key + ".glCalls", calls);
        addSample(key + ".uniformLookups", double(glCallsOf("glGetUniformLocation")));
        addSample(key + ".allocations", double(allocations.outsideGl));
        addSample(key + ".driverAllocations", double(allocations.insideGl));
    }
    glFinish();
}

void startCost(benchmark::State& state, Plugin plugin) {
    const std::string key = startKey(plugin);
    for (auto _ : state) {
        const Env::StartCost cost = Env::get().startCost(plugin, MainSize);
        if (cost.firstInstance < 0.0 || cost.liveChange < 0.0 || cost.secondInstance < 0.0 ||
            cost.secondShared < 0.0) {
            state.SkipWithError("the instance could not be set up");
            break;
        }
        state.SetIterationTime(cost.firstInstance);
        addSample(key + ".firstFrame", cost.firstInstance);
        addSample(key + ".liveChange", cost.liveChange);
        addSample(key + ".liveChangeAllocations", double(cost.liveChangeAllocations));
        addSample(key + ".liveChangeUniformLookups", double(cost.liveChangeUniformLookups));
        addSample(key + ".secondInstance", cost.secondInstance);
        addSample(key + ".secondShared", cost.secondShared);
    }
}

}  // namespace

std::string frameKey(Plugin plugin, const FrameSize& size, Preset preset) {
    std::string key = std::string("frame/") + pluginLabel(plugin) + "/" + size.label;
    return preset == Preset::Defaults ? key : key + "/" + presetLabel(preset);
}

std::string startKey(Plugin plugin) {
    return std::string("start/") + pluginLabel(plugin) + "/" + MainSize.label;
}

std::vector<Plugin> effectPlugins() {
    std::vector<Plugin> plugins = {Plugin::Effect};
    if (Env::get().hasBaseline()) plugins.push_back(Plugin::Baseline);
    return plugins;
}

std::string callKey(Plugin plugin) {
    return std::string("call/") + pluginLabel(plugin) + "/" + MainSize.label;
}

void registerFrameBenchmarks(const RunPlan& plan) {
    const auto add = [&](Plugin plugin, const FrameSize& size, Preset preset, int frames) {
        benchmark::RegisterBenchmark(frameKey(plugin, size, preset).c_str(), frameTime, plugin, size, preset)
            ->Iterations(frames < 2 ? 2 : frames)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const FrameSize& size : FrameSizes) {
        // Fewer frames where each takes long; the repetitions add up to the median's sample.
        const int frames = size.width > 2000   ? plan.frames / 3
                           : size.width < 1500 ? plan.frames * 3 / 2
                                               : plan.frames;
        for (const Plugin plugin : effectPlugins()) {
            add(plugin, size, Preset::Defaults, frames);
            add(plugin, size, Preset::Costliest, frames / 2);
        }
        add(Plugin::PassThrough, size, Preset::Defaults, frames);
    }
    for (const Plugin plugin : effectPlugins()) {
        benchmark::RegisterBenchmark(startKey(plugin).c_str(), startCost, plugin)
            ->Iterations(StartsPerRepetition)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const Plugin plugin : {Plugin::Effect, Plugin::PassThrough}) {
        benchmark::RegisterBenchmark(callKey(plugin).c_str(), callCost, plugin)
            ->Iterations(plan.frames)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace bench
