// The frei0r filter's frame time through its f0r_* entry points, and ffgl-render's on the same frames,
// at the sizes a render mostly runs at; compared with the effect alone in the summary.
#pragma once

#include <sstream>
#include <string>

#include "BenchEnv.h"
#include "Benchmarks.h"

namespace bench {

constexpr FrameSize Frei0rSizes[] = {FrameSizes[0], FrameSizes[1]};

// Baseline: an older build of the filter measured beside it in the same run (--frei0r-baseline).
enum class Filter { Current, Baseline };

std::string filterKey(Filter filter, const FrameSize& size);
std::string renderKey(const FrameSize& size);

// dlopen and f0r_init of the filter, and of its baseline when that path is not empty; false with
// error set when either cannot be used.
bool openFilters(const std::string& path, const std::string& baselinePath, std::string& error);
bool hasFilterBaseline();
// Allocations on the filter's other threads during the first frame of its instance at the size.
uint64_t filterFirstFrameAllocations(Filter filter, const FrameSize& size);
void registerFrei0rBenchmarks(const RunPlan& plan);
// Destroys the instances and ffgl-render's renderers; runs before the environment closes.
void releaseFrei0rBenchmarks();

// The filter's frame steps one by one (".upload", ".draw", ".readBack", ".clear" under
// stepsKey), and one
// hand-over to its GL thread and back (HandOverKey); registered and released with the above.
extern const char HandOverKey[];
std::string stepsKey(const FrameSize& size);
void registerFrei0rStepBenchmarks(const RunPlan& plan);
void releaseFrei0rStepBenchmarks();

// The frei0r table on stdout and its JSON member (with a trailing comma) in json.
void summariseFrei0r(std::ostringstream& json);

}  // namespace bench
