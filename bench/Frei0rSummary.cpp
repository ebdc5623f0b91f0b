#include <cmath>
#include <cstdio>
#include <vector>

#include "Frei0rBenchmarks.h"

namespace bench {
namespace {

constexpr double TargetOverRatio = 1.3;

double worst(const std::string& key) {
    const std::vector<double>* all = samples(key);
    double most = std::nan("");
    if (all == nullptr) return most;
    for (const double v : *all) most = std::isnan(most) || v > most ? v : most;
    return most;
}

std::string figure(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void summariseFrei0r(std::ostringstream& json) {
    std::printf("%-30s %10s %10s %7s %14s %8s\n", "frei0r filter (f0r_update)", "filter ms", "effect ms",
                "ratio", "ffgl-render ms", "allocs");
    json << "  \"frei0r\": {\"targetRatio\": " << figure(TargetOverRatio, 2) << ", \"rows\": [\n";
    std::vector<Filter> filters = {Filter::Current};
    if (hasFilterBaseline()) filters.push_back(Filter::Baseline);
    bool met = true;
    bool firstRow = true;
    for (const FrameSize& size : Frei0rSizes) {
        const double effect = median(frameKey(Plugin::Effect, size));
        const double render = median(renderKey(size));
        for (const Filter filter : filters) {
            const std::string key = filterKey(filter, size);
            const double time = median(key);
            const double ratio = time / effect;
            const double allocations = worst(key + ".allocations");
            if (filter == Filter::Current) met = met && ratio <= TargetOverRatio;
            const std::string label =
                std::string(size.label) + (filter == Filter::Current ? " filter" : " baseline filter");
            std::printf("  %-28s %10.3f %10.3f %7.2f %14.3f %8.0f\n", label.c_str(), time * 1e3, effect * 1e3,
                        ratio, render * 1e3, allocations);
            json << (firstRow ? "" : ",\n") << "    {\"size\": \"" << size.label << "\", \"build\": \""
                 << (filter == Filter::Current ? "filter" : "baseline") << "\", \"filterMs\": "
                 << figure(time * 1e3, 4) << ", \"effectMs\": " << figure(effect * 1e3, 4)
                 << ", \"ratio\": " << figure(ratio, 4) << ", \"ffglRenderMs\": " << figure(render * 1e3, 4)
                 << ", \"allocationsWorst\": " << figure(allocations, 0) << "}";
            firstRow = false;
        }
    }
    const uint64_t seen = filterFirstFrameAllocations(Filter::Current, Frei0rSizes[0]);
    json << "\n  ], \"met\": " << (met ? "true" : "false")
         << ", \"firstFrameAllocationsOnOtherThreads\": " << seen << "},\n";
    std::printf(
        "  filter over the effect alone at both sizes: target <= %.1f: %s\n"
        "  (filter: one f0r_update as ffmpeg calls it, frame in and out of memory, its GL thread's\n"
        "   hand-overs included; effect: the effect alone through plugMain at its defaults, as above;\n"
        "   ffgl-render: its renderer's frame on the same picture, upload and read-back included,\n"
        "   without its ffmpeg pipes; allocs: operator new on every thread per frame (worst))\n",
        TargetOverRatio, met ? "met" : "MISSED");
    std::printf("  allocation counter sees the filter's GL thread: %s (%llu allocations in the first frame)\n",
                seen > 0 ? "yes" : "NO", (unsigned long long)seen);
}

}  // namespace bench
