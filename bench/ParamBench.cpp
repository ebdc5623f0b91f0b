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

// A falling spectrum with some texture, like music.
std::vector<float> spectrum() {
    std::vector<float> bins(SpectrumBins);
    for (uint32_t i = 0; i < SpectrumBins; ++i) {
        bins[i] = 0.6f / (1.0f + 0.02f * float(i)) * (0.75f + 0.25f * std::sin(0.37f * float(i)));
    }
    return bins;
}

// The effect's instance and one of its parameters, found by name as a host finds it; the instance is
// null when either is missing.
struct EffectParameter {
    FFInstanceID instance = nullptr;
    const ffglhost::ParamInfo* param = nullptr;
};

EffectParameter effectParameter(const char* name) {
    Stage* stage = Env::get().stage(Plugin::Effect, MainSize);
    const ffglhost::ParamInfo* param = Env::get().session(Plugin::Effect).find(name);
    if (stage == nullptr || param == nullptr) return {};
    return {stage->instance.id(), param};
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
    const EffectParameter gain = effectParameter("Gain");
    if (gain.instance == nullptr) return state.SkipWithError("no instance with a Gain");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    // The default value: the frame benchmarks around this one keep drawing the default picture.
    const float value = gain.param->defaultValue;
    perCall(state, SetFloatKey, CallsPerSample, [&](int) {
        benchmark::DoNotOptimize(library.setFloat(gain.instance, gain.param->index, value));
    });
}

void getFloat(benchmark::State& state) {
    const EffectParameter gain = effectParameter("Gain");
    if (gain.instance == nullptr) return state.SkipWithError("no instance with a Gain");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    perCall(state, GetFloatKey, CallsPerSample,
            [&](int) { benchmark::DoNotOptimize(library.getFloat(gain.instance, gain.param->index)); });
}

void display(benchmark::State& state) {
    const EffectParameter gain = effectParameter("Gain");
    if (gain.instance == nullptr) return state.SkipWithError("no instance with a Gain");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    perCall(state, DisplayKey, CallsPerSample,
            [&](int) { benchmark::DoNotOptimize(library.display(gain.instance, gain.param->index)); });
}

void sendSpectrum(benchmark::State& state) {
    const EffectParameter audio = effectParameter("Audio FFT");
    if (audio.instance == nullptr) return state.SkipWithError("no instance with an Audio FFT");
    const ffglhost::PluginLibrary& library = Env::get().library(Plugin::Effect);
    const std::vector<float> bins = spectrum();
    perCall(state, SpectrumKey, 1, [&](int) {
        for (uint32_t i = 0; i < SpectrumBins; ++i) {
            if (library.setElement(audio.instance, audio.param->index, i, bins[i]) != FF_SUCCESS) {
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
