// Emberplate's benchmark: frame time next to the framework's pass-through at three sizes, the share
// of the heat simulation pass, the plugMain call's own cost, GL calls and heap allocations per frame,
// the parameter path, and the frei0r filter's frame time. Prints a table and writes it as JSON.
//
//   bench_emberplate [--json=PATH] [--repetitions=N] [--frames=N] [--effect=PLUGIN]
//                    [--baseline=PLUGIN] [--passthrough=PLUGIN] [--frei0r=FILTER]
//                    [--frei0r-baseline=FILTER] [Google Benchmark flags]
//
// --effect and --passthrough take other builds of the plugins (an earlier build kept for comparison);
// --baseline measures an earlier build of the effect beside this one, in the same run and under the
// same load; the passes alone are always those built into this executable. Where the build has the
// frei0r filter, its frame time is measured beside the effect's and ffgl-render's; --frei0r takes
// another build of the filter, --frei0r-baseline an older one measured beside it. Mesa's shader cache
// is off (unless MESA_SHADER_CACHE_DISABLE says otherwise), so first frames build as on a fresh
// machine.
// Repetitions of all benchmarks are interleaved at random (unless a flag says otherwise), so a change
// of load on a shared machine hits the effect and the pass-through alike; every figure is a median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Benchmarks.h"
#include "Summary.h"
#if defined(FREI0R_FILTER_PATH)
#include "Frei0rBenchmarks.h"
#endif

namespace {

bool readCount(const char* argument, const char* prefix, int& value) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0) return false;
    char* end = nullptr;
    const long parsed = std::strtol(argument + length, &end, 10);
    if (end == argument + length || *end != '\0' || parsed < 1 || parsed > 100000) {
        std::fprintf(stderr, "%s needs a whole number from 1 to 100000\n", prefix);
        std::exit(2);
    }
    value = int(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench::RunPlan plan;
    std::string jsonPath = "bench-results.json";
    std::string effectPath = EMBERPLATE_PATH;
    std::string baselinePath;
    std::string passThroughPath = PASSTHROUGH_PATH;
#if defined(FREI0R_FILTER_PATH)
    std::string filterPath = FREI0R_FILTER_PATH;
    std::string filterBaselinePath;
#endif
    bool interleaveGiven = false;
    std::vector<char*> passOn = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--json=", 7) == 0) {
            jsonPath = argv[i] + 7;
        } else if (std::strncmp(argv[i], "--effect=", 9) == 0) {
            effectPath = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--baseline=", 11) == 0) {
            baselinePath = argv[i] + 11;
        } else if (std::strncmp(argv[i], "--passthrough=", 14) == 0) {
            passThroughPath = argv[i] + 14;
#if defined(FREI0R_FILTER_PATH)
        } else if (std::strncmp(argv[i], "--frei0r=", 9) == 0) {
            filterPath = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--frei0r-baseline=", 18) == 0) {
            filterBaselinePath = argv[i] + 18;
#endif
        } else if (!readCount(argv[i], "--repetitions=", plan.repetitions) &&
                   !readCount(argv[i], "--frames=", plan.frames)) {
            interleaveGiven = interleaveGiven || std::strstr(argv[i], "random_interleaving") != nullptr;
            passOn.push_back(argv[i]);
        }
    }
    if (jsonPath.empty()) {
        std::fprintf(stderr, "--json needs a path\n");
        return 2;
    }
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleaveGiven) passOn.push_back(interleave);
    int count = int(passOn.size());
    passOn.push_back(nullptr);
    benchmark::Initialize(&count, passOn.data());
    if (benchmark::ReportUnrecognizedArguments(count, passOn.data())) return 2;

    bench::Env& env = bench::Env::get();
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    if (!env.open(effectPath, baselinePath, passThroughPath)) {
        std::fprintf(stderr, "cannot run: %s\n", env.error().c_str());
        return 1;
    }
    bench::registerFrameBenchmarks(plan);
    bench::registerPassBenchmarks(plan);
    bench::registerParameterBenchmarks(plan);
#if defined(FREI0R_FILTER_PATH)
    std::string filterError;
    if (!bench::openFilters(filterPath, filterBaselinePath, filterError)) {
        std::fprintf(stderr, "cannot run: %s\n", filterError.c_str());
        return 1;
    }
    bench::registerFrei0rBenchmarks(plan);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const bool written = bench::summarise(plan, jsonPath);
    bench::releasePassBenchmarks();
#if defined(FREI0R_FILTER_PATH)
    bench::releaseFrei0rBenchmarks();
#endif
    env.close();
    return written ? 0 : 1;
}
