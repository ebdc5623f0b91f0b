/*
 * Prints the frei0r comparison table and appends the matching JSON members to the run's report.
 * For each size in Frei0rSizes it reads the medians stored under frameKey, renderKey and
 * filterKey, and divides the filter's frame time by the effect alone's. Only the current build is
 * judged against the target; baseline rows are shown beside it. A second table splits the filter's
 * frame into its glFinish-bounded steps and gives the GL-thread hand-over. Both JSON members end
 * with a comma, so summarise must write another member after this one.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "Frei0rBenchmarks.h"
#include "Summary.h"

namespace bench {
namespace {

// Filter time over effect time. For example, 2.6 ms over 2.0 ms gives 1.3, which meets it, while
// 2.7 ms gives 1.35 and misses.
constexpr double TargetOverRatio = 1.3;

}  // namespace

void summariseFrei0r(std::ostringstream& json) {
    std::printf("%-30s %10s %10s %7s %14s %8s\n", "frei0r filter (f0r_update)", "filter ms", "effect ms",
                "ratio", "ffgl-render ms", "allocs");
    json << "  \"frei0r\": {\"targetRatio\": " << number(TargetOverRatio, 2) << ", \"rows\": [\n";
    // Baseline rows are printed and written, but they never change met.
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
            // A NaN ratio fails the <= comparison below, so it counts as missed.
            const double ratio = time / effect;
            const double allocations = worst(key + ".allocations");
            // Once one size misses, met stays false for every later row.
            if (filter == Filter::Current) met = met && ratio <= TargetOverRatio;
            const std::string label =
                std::string(size.label) + (filter == Filter::Current ? " filter" : " baseline filter");
            std::printf("  %-28s %10.3f %10.3f %7.2f %14.3f %8.0f\n", label.c_str(), time * 1e3, effect * 1e3,
                        ratio, render * 1e3, allocations);
            // After the first row, each row starts with ",\n", so the rows array never ends in a
            // comma.
            json << (firstRow ? "" : ",\n") << "    {\"size\": \"" << size.label << "\", \"build\": \""
                 << (filter == Filter::Current ? "filter" : "baseline")
                 << "\", \"filterMs\": " << number(time * 1e3, 4)
                 << ", \"effectMs\": " << number(effect * 1e3, 4) << ", \"ratio\": " << number(ratio, 4)
                 << ", \"ffglRenderMs\": " << number(render * 1e3, 4)
                 << ", \"allocationsWorst\": " << number(allocations, 0)
                 << ", \"ffglRenderAllocationsWorst\": " << number(worst(renderKey(size) + ".allocations"), 0)
                 << "}";
            firstRow = false;
        }
    }
    // Taken at the first size only. A count above zero shows that the allocation counter reaches
    // the filter's GL thread, and the last printed line reports this.
    const uint64_t seen = filterFirstFrameAllocations(Filter::Current, Frei0rSizes[0]);
    // The closing "},\n" leaves the comma that lets frei0rSteps follow.
    json << "\n  ], \"met\": " << (met ? "true" : "false")
         << ", \"firstFrameAllocationsOnOtherThreads\": " << seen << "},\n";
    std::printf(
        "  filter over the effect alone at both sizes: target <= %.1f: %s\n"
        "  (filter: one f0r_update as ffmpeg calls it, frame in and out of memory, its GL thread's\n"
        "   hand-overs included; effect: the effect alone through plugMain at its defaults, as above;\n"
        "   ffgl-render: its renderer's frame on the same picture, upload and read-back included,\n"
        "   without its ffmpeg pipes; allocs: operator new on every thread per frame (worst))\n"
        "  ffgl-render's own allocations per frame (worst): %.0f at %s, %.0f at %s\n",
        TargetOverRatio, met ? "met" : "MISSED", worst(renderKey(Frei0rSizes[0]) + ".allocations"),
        Frei0rSizes[0].label, worst(renderKey(Frei0rSizes[1]) + ".allocations"), Frei0rSizes[1].label);
    std::printf("%-30s %10s %10s %10s %10s\n", "its steps one by one (glFinish)", "upload ms", "draw ms",
                "read ms", "clear ms");
    // The hand-over benchmark stores each sample already divided by its 64 round trips, so this
    // median is one hand-over, scaled to microseconds.
    json << "  \"frei0rSteps\": {\"handOverUs\": " << number(median(HandOverKey) * 1e6, 2)
         << ", \"sizes\": [";
    firstRow = true;
    for (const FrameSize& size : Frei0rSizes) {
        // Each step's samples sit under stepsKey with its own suffix, matching the keys the step
        // benchmark records.
        const std::string key = stepsKey(size);
        const double upload = median(key + ".upload");
        const double draw = median(key + ".draw");
        const double read = median(key + ".readBack");
        const double clear = median(key + ".clear");
        std::printf("  %-28s %10.3f %10.3f %10.3f %10.3f\n", size.label, upload * 1e3, draw * 1e3, read * 1e3,
                    clear * 1e3);
        // Entries are joined with a leading ", " after the first, so the sizes array has no
        // trailing comma.
        json << (firstRow ? "" : ", ") << "{\"size\": \"" << size.label
             << "\", \"uploadMs\": " << number(upload * 1e3, 4) << ", \"drawMs\": " << number(draw * 1e3, 4)
             << ", \"readBackMs\": " << number(read * 1e3, 4) << ", \"clearMs\": " << number(clear * 1e3, 4)
             << "}";
        firstRow = false;
    }
    json << "]},\n";
    std::printf("  hand-over to the filter's GL thread and back: %.1f us\n", median(HandOverKey) * 1e6);
    std::printf(
        "  (the filter's own frame code in this run's context with the effect alone's plugin; clear: for\n"
        "   the next frame, left to the driver while the host works on this one)\n");
    // "NO" means the allocation columns above cannot include the filter's GL thread.
    std::printf(
        "  allocation counter sees the filter's GL thread: %s (%llu allocations in the first frame)\n",
        seen > 0 ? "yes" : "NO", (unsigned long long)seen);
}

}  // namespace bench
