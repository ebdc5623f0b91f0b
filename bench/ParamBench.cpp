// The host-side cost of the parameter path through plugMain: set (8), get (9) and display (7) of one
// parameter per call, one spectrum as hosts send it (2048 calls of code 37, one per element), and the
// audio analysis that each frame runs on that spectrum. The analysis is the framework's own function,
// linked into this executable from the same sources, because a frame's share of it cannot be told
// apart from the rest of the frame through plugMain.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AudioAnalysis.h"
#include "BenchEnv.h"
#include "Benchmarks.h"
#include "EmberplateParams.h"
#include "FrameContext.h"

namespace bench {

const char SetFloatKey[] = "param/set-float(8)";
const char GetFloatKey[] = "param/get-float(9)";
const char DisplayKey[] = "param/display(7)";
const char SpectrumKey[] = "param/spectrum(2048x37)";
const char AudioAnalysisKey[] = "audio/analysis";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CallsPerSample = 256;
constexpr uint32_t SpectrumBins = 2048;
// Host indices: Gain is row 1 and host parameter 1; "Audio FFT" follows the 33 others.
constexpr uint32_t GainIndex = 1;
constexpr uint32_t AudioFftIndex = 33;

// A falling spectrum with some texture, like music.
std::vector<float> spectrum() {
    std::vector<float> bins(SpectrumBins);
    for (uint32_t i = 0; i < SpectrumBins; ++i) {
        bins[i] = 0.6f / (1.0f + 0.02f * float(i)) * (0.75f + 0.25f * std::sin(0.37f * float(i)));
    }
    return bins;
}

FFInstanceID effectInstance() {
    Stage* stage = Env::get().stage(Plugin::Effect, MainSize);
    return stage == nullptr ? nullptr : stage->instance.id();
}

// Times batches of calls and stores the time of one call.
template <typename Call>
void perCall(benchmark::State& state, const char* key, int callsPerSample, Call call) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < callsPerSample; ++i) call(i);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        addSample(key, seconds / callsPerSample);
    }
}

void setFloat(benchmark::State& state) {
    const FFInstanceID instance = effectInstance();
    if (instance == nullptr) return state.SkipWithError("no instance");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    // The default value: the frame benchmarks around this one keep drawing the default picture.
    const float gain = emberplate::params[emberplate::Gain].defaultValue;
    perCall(state, SetFloatKey, CallsPerSample,
            [&](int) { benchmark::DoNotOptimize(library.setFloat(instance, GainIndex, gain)); });
}

void getFloat(benchmark::State& state) {
    const FFInstanceID instance = effectInstance();
    if (instance == nullptr) return state.SkipWithError("no instance");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    perCall(state, GetFloatKey, CallsPerSample,
            [&](int) { benchmark::DoNotOptimize(library.getFloat(instance, GainIndex)); });
}

void display(benchmark::State& state) {
    const FFInstanceID instance = effectInstance();
    if (instance == nullptr) return state.SkipWithError("no instance");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    perCall(state, DisplayKey, CallsPerSample,
            [&](int) { benchmark::DoNotOptimize(library.display(instance, GainIndex)); });
}

void sendSpectrum(benchmark::State& state) {
    const FFInstanceID instance = effectInstance();
    if (instance == nullptr) return state.SkipWithError("no instance");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    const std::vector<float> bins = spectrum();
    perCall(state, SpectrumKey, 1, [&](int) {
        for (uint32_t i = 0; i < SpectrumBins; ++i) {
            if (library.setElement(instance, AudioFftIndex, i, bins[i]) != FF_SUCCESS) {
                state.SkipWithError("code 37 refused");
                return;
            }
        }
    });
}

void analyse(benchmark::State& state) {
    const std::vector<float> bins = spectrum();
    fx::FrameContext frame{};
    perCall(state, AudioAnalysisKey, 16, [&](int) {
        fx::analyseSpectrum(bins.data(), bins.size(), frame);
        benchmark::DoNotOptimize(frame.audioLow);
        benchmark::ClobberMemory();
    });
}

}  // namespace

void registerParameterBenchmarks(const RunPlan& plan) {
    const int samples = plan.frames * 4;
    for (const auto& entry :
         {std::make_pair(SetFloatKey, &setFloat), std::make_pair(GetFloatKey, &getFloat),
          std::make_pair(DisplayKey, &display), std::make_pair(SpectrumKey, &sendSpectrum),
          std::make_pair(AudioAnalysisKey, &analyse)}) {
        benchmark::RegisterBenchmark(entry.first, entry.second)
            ->Iterations(samples)
            ->Repetitions(plan.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace bench
