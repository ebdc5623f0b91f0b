// The benchmark groups of the run and the keys under which they store their samples.
#pragma once

#include <string>
#include <vector>

#include "BenchEnv.h"

namespace bench {

struct RunPlan {
    int repetitions = 5;  // interleaved at random with every other benchmark's repetitions
    int frames = 20;      // frames per repetition at 1920x1080 (more at 720p, fewer at 2160p)
};

std::string frameKey(Plugin plugin, const FrameSize& size, Preset preset = Preset::Defaults);
// A new instance's first frame (".firstFrame") and its first frame after a live change to the
// costliest settings (".liveChange"), at the main size.
std::string startKey(Plugin plugin);
// The effect, and its baseline build when the run has one.
std::vector<Plugin> effectPlugins();
std::string callKey(Plugin plugin);
extern const char HeatPassKey[];
extern const char DisplayPassKey[];
extern const char SetFloatKey[];
extern const char GetFloatKey[];
extern const char DisplayKey[];
extern const char SpectrumKey[];
extern const char AudioAnalysisKey[];

void registerFrameBenchmarks(const RunPlan& plan);
void registerPassBenchmarks(const RunPlan& plan);
void registerParameterBenchmarks(const RunPlan& plan);

// Releases what the pass benchmarks made; runs before the environment closes.
void releasePassBenchmarks();

}  // namespace bench
