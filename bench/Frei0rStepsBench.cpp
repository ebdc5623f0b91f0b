// Where a frei0r frame's time goes: the filter's own frame machinery (its GlFrame, the same code the
// filter file is built from) driven step by step in the run's context with the effect alone's
// plugin, each step ended by glFinish, so that each is timed on its own: the host's frame up into the
// input texture, the effect's draw, the read-back into the host's frame, and the clear for the next
// frame (which the filter leaves to the driver while the host works on the frame). The hand-over to the
// filter's GL thread and back is timed apart, on the filter's own GlThread with a job that does nothing.
#include <FlippedRows.h>
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchPicture.h"
#include "Frei0rBenchmarks.h"
#include "GlFrame.h"
#include "GlThread.h"
#include "PluginClock.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUpFrames = 4;
// A round trip takes microseconds: many per sample keep the clock's own cost out of it.
constexpr int HandOversPerSample = 64;

struct StepStage {
    frei0r::GlFrame frame;
    std::vector<uint32_t> in;
    std::vector<uint32_t> out;
    double seconds = 0.0;
    bool ready = false;
};

class NoWork final : public frei0r::GlJob {
public:
    void runOnGlThread() override {}
};

struct StepsRig {
    std::map<std::string, std::unique_ptr<StepStage>> stages;
    frei0r::GlThread glThread;
};

StepsRig& rig() {
    static StepsRig all;
    return all;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One frame's steps; false when the effect refused it.
bool steps(StepStage& stage, const std::string& key, bool record) {
    const ffglhost::PluginLibrary& plugin = Env::get().library(Plugin::Effect);
    stage.seconds += 1.0 / 60.0;
    ffglhost::PluginClock::setSeconds(stage.seconds);
    glFinish();
    const Clock::time_point start = Clock::now();
    stage.frame.upload(stage.in.data());
    glFinish();
    const double upload = secondsSince(start);
    const Clock::time_point drawStart = Clock::now();
    const bool drawn = stage.frame.draw(plugin, true);
    glFinish();
    const double draw = secondsSince(drawStart);
    const Clock::time_point readStart = Clock::now();
    stage.frame.readBack(stage.out.data());
    const double readBack = secondsSince(readStart);
    const Clock::time_point clearStart = Clock::now();
    stage.frame.clearForNextFrame();
    glFinish();
    const double clear = secondsSince(clearStart);
    if (record) {
        addSample(key + ".upload", upload);
        addSample(key + ".draw", draw);
        addSample(key + ".readBack", readBack);
        addSample(key + ".clear", clear);
    }
    return drawn;
}

StepStage* stepStage(const FrameSize& size) {
    auto found = rig().stages.find(size.label);
    if (found != rig().stages.end()) return found->second->ready ? found->second.get() : nullptr;
    auto made = std::make_unique<StepStage>();
    StepStage& stage = *made;
    rig().stages.emplace(size.label, std::move(made));
    const std::vector<uint8_t> bottomUp = benchPicture(size.width, size.height);
    stage.in.resize(size_t(size.width) * size_t(size.height));
    stage.out.resize(stage.in.size());
    ffglhost::copyRowsFlipped(bottomUp.data(), stage.in.data(), size_t(size.width) * 4, size_t(size.height));
    stage.ready = stage.frame.create(Env::get().library(Plugin::Effect), uint32_t(size.width),
                                     uint32_t(size.height), true);
    for (int i = 0; i < WarmUpFrames && stage.ready; ++i) stage.ready = steps(stage, std::string(), false);
    return stage.ready ? &stage : nullptr;
}

void frameSteps(benchmark::State& state, FrameSize size) {
    StepStage* stage = stepStage(size);
    if (stage == nullptr) {
        state.SkipWithError("the filter's frame could not be set up");
        return;
    }
    const std::string key = stepsKey(size);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!steps(*stage, key, true)) {
            state.SkipWithError("frame refused");
            break;
        }
        state.SetIterationTime(secondsSince(start));
    }
}

void handOver(benchmark::State& state) {
    frei0r::GlThread& thread = rig().glThread;
    if (!thread.running() && !thread.start()) {
        state.SkipWithError(thread.error());
        return;
    }
    NoWork job;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bool ran = true;
        for (int i = 0; i < HandOversPerSample; ++i) ran = thread.run(job) && ran;
        const double seconds = secondsSince(start) / HandOversPerSample;
        if (!ran) {
            state.SkipWithError("the GL thread did not run the job");
            break;
        }
        state.SetIterationTime(seconds);
        addSample(HandOverKey, seconds);
    }
}

}  // namespace

const char HandOverKey[] = "frei0rSteps/handOver";

std::string stepsKey(const FrameSize& size) {
    return std::string("frei0rSteps/") + size.label;
}

void registerFrei0rStepBenchmarks(const RunPlan& plan) {
    for (const FrameSize& size : Frei0rSizes) {
        const int frames = size.width < 1500 ? plan.frames * 3 / 2 : plan.frames;
        benchmark::RegisterBenchmark(stepsKey(size).c_str(), frameSteps, size)
            ->Iterations(frames)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(HandOverKey, handOver)
        ->Iterations(plan.frames)
        ->Repetitions(plan.repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

void releaseFrei0rStepBenchmarks() {
    for (auto& stage : rig().stages) stage.second->frame.destroy(Env::get().library(Plugin::Effect));
    rig().stages.clear();
    rig().glThread.stop();
}

}  // namespace bench
