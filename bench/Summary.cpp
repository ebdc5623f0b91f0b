/*
 * Turns the samples stored during the run into a printed report and one JSON file. summarise reads
 * medians and worst values by key for several sections: frame times, new-instance first frames,
 * the passes alone, one plugMain call, the frei0r filter when it is built in, and the parameter
 * path. It prints each table with its verdict against a target and appends the same figures to a
 * JSON text, which it writes at the end. Each section's keys must match the ones the benchmarks
 * stored their samples under.
 */
#include "Summary.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "BenchEnv.h"
#include "CellGrid.h"
#if defined(FREI0R_FILTER_PATH)
#include "Frei0rBenchmarks.h"
#endif
#include "EmberplateParams.h"
#include "GlInterposer.h"

namespace bench {
namespace {

// Effect frame over pass-through frame at the defaults, judged only at sizes under 2000 wide. For
// example, 4.0 ms over 2.0 ms is 2.0, which meets it.
constexpr double TargetRatio = 2.5;
// The costliest settings' ratio at sizes under 2000 wide.
constexpr double TargetCostliestRatio = 2.0;
// The costliest settings' ratio at 3840x2160, where the pass-through's own frame is the larger share.
constexpr double TargetCostliestRatio2160 = 1.8;
// The first instance's first frame over the baseline build's, and a later instance's first frame
// (its group's programs exist) over a steady frame.
constexpr double TargetFirstFrameShare = 0.6;
// A second instance's first frame, both in its own context and in its share group, may take at
// most this many steady frames.
constexpr double TargetSecondInSteadyFrames = 2.0;
// The heat pass alone as a share of the effect's defaults frame at MainSize; the share must be
// strictly below this.
constexpr double TargetHeatShare = 0.05;
// Warm time outside the driver for one plugMain call, in microseconds.
constexpr double TargetOutsideGlUs = 20.0;
// Time to send one whole spectrum of 2048 code-37 calls, in microseconds.
constexpr double TargetSpectrumUs = 50.0;

// Makes text fit inside a JSON string. Quotes and backslashes get a backslash. Control characters
// below 0x20, such as newlines and tabs, are dropped rather than escaped. Bytes of 0x80 and above
// pass through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

// Number of samples stored under key, or 0 when none were stored.
size_t count(const std::string& key) {
    const std::vector<double>* all = samples(key);
    return all == nullptr ? 0 : all->size();
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The per-call figures: fields ending in Us are in microseconds, and the counts stay as medians.
struct CallFigures {
    double wallUs, insideGlUs, outsideColdUs, outsideWarmUs, glCalls, uniformLookups, allocations,
        driverAllocations;
};

// Each field is the median of one suffix under callKey, in the order of the struct's members.
CallFigures callFigures(Plugin plugin) {
    const std::string key = callKey(plugin);
    return {median(key + ".wall") * 1e6,        median(key + ".insideGl") * 1e6,
            median(key + ".outsideCold") * 1e6, median(key + ".outsideWarm") * 1e6,
            median(key + ".glCalls"),           median(key + ".uniformLookups"),
            median(key + ".allocations"),       median(key + ".driverAllocations")};
}

}  // namespace

// Non-finite values, such as a ratio over a zero median, become JSON null, because printf would
// write nan or inf, which JSON cannot parse.
std::string number(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Prints every table and writes the JSON to jsonPath; it returns false only when the file cannot
// be written. Sections are appended in a fixed order, and each but the last ends with a comma, so
// a section added between them must end with one too.
bool summarise(const RunPlan& plan, const std::string& jsonPath) {
    Env& env = Env::get();
    std::ostringstream json;
    // The context description is free text, so it is escaped before going into a JSON string.
    json << "{\n  \"context\": \"" << escaped(env.contextDescription()) << "\",\n";
    json << "  \"repetitions\": " << plan.repetitions << ",\n  \"framesPerRepetition\": " << plan.frames
         << ",\n";

    std::printf("\n%s; medians over all repetitions\n", env.contextDescription().c_str());
    std::printf("%-42s %12s %12s %8s\n", "frame time (glFinish each frame)", "effect ms", "pass ms", "ratio");
    json << "  \"frames\": [\n";
    // Stays NaN unless a defaults row of the effect at MainSize's width is found; the heat share
    // below divides by it.
    double mainEffect = std::nan("");
    bool defaultsMet = true;
    bool costliestMet = true;
    bool firstRow = true;
    for (const FrameSize& size : FrameSizes) {
        const double pass = median(frameKey(Plugin::PassThrough, size));
        for (const Plugin plugin : effectPlugins()) {
            for (const Preset preset : {Preset::Defaults, Preset::Costliest}) {
                const std::string key = frameKey(plugin, size, preset);
                const double effect = median(key);
                // The pass-through's median at this size is the denominator for every plugin and
                // preset row.
                const double ratio = effect / pass;
                // The targets hold for this build; at 2160p only the costliest settings' is judged.
                const bool judged = plugin == Plugin::Effect;
                // Sizes 2000 wide and above are judged on the costliest settings only, against the
                // 1.8 target.
                const bool large = size.width >= 2000;
                // For example, a defaults ratio of 2.6 at 1280x720 sets defaultsMet false for the
                // rest of the run. A NaN ratio also fails this comparison.
                if (judged && !large && preset == Preset::Defaults)
                    defaultsMet = defaultsMet && ratio <= TargetRatio;
                if (judged && preset == Preset::Costliest)
                    costliestMet =
                        costliestMet && ratio <= (large ? TargetCostliestRatio2160 : TargetCostliestRatio);
                if (plugin == Plugin::Effect && preset == Preset::Defaults && size.width == MainSize.width)
                    mainEffect = effect;
                const std::string label =
                    std::string(size.label) + " " + pluginLabel(plugin) + " " + presetLabel(preset);
                std::printf("  %-40s %12.3f %12.3f %8.2f   (%zu / %zu frames)\n", label.c_str(), effect * 1e3,
                            pass * 1e3, ratio, count(key), count(frameKey(Plugin::PassThrough, size)));
                // After the first row, each row starts with ",\n", so the frames array never ends
                // in a comma.
                json << (firstRow ? "" : ",\n") << "    {\"size\": \"" << size.label << "\", \"plugin\": \""
                     << pluginLabel(plugin) << "\", \"parameters\": \"" << presetLabel(preset)
                     << "\", \"effectMs\": " << number(effect * 1e3)
                     << ", \"passThroughMs\": " << number(pass * 1e3) << ", \"ratio\": " << number(ratio)
                     << ", \"effectFrames\": " << count(key)
                     << ", \"passThroughFrames\": " << count(frameKey(Plugin::PassThrough, size)) << "}";
                firstRow = false;
            }
        }
    }
    json << "\n  ],\n";
    std::printf(
        "  ratio at 1280x720 and 1920x1080, defaults: target <= %.1f: %s; costliest: target <= %.1f "
        "(<= %.1f at 3840x2160): %s\n",
        TargetRatio, verdict(defaultsMet), TargetCostliestRatio, TargetCostliestRatio2160,
        verdict(costliestMet));

    std::printf("%-30s %9s %9s %7s %7s %10s %10s %9s\n", "new instance at 1920x1080", "first ms", "live ms",
                "allocs", "lookups", "2nd ms", "2nd sh ms", "steady ms");
    json << "  \"start\": {";
    double effectFirst = std::nan("");
    double baselineFirst = std::nan("");
    bool secondsMet = true;
    // Only the effect's figures set secondsMet; the other plugins' rows are printed but not
    // judged.
    for (const Plugin plugin : effectPlugins()) {
        const std::string key = startKey(plugin);
        const double first = median(key + ".firstFrame");
        const double live = median(key + ".liveChange");
        const double second = median(key + ".secondInstance");
        const double secondShared = median(key + ".secondShared");
        const double steady = median(frameKey(plugin, MainSize));
        // Assigned, not combined, so the effect's row alone decides the verdict.
        if (plugin == Plugin::Effect) {
            secondsMet = second <= TargetSecondInSteadyFrames * steady &&
                         secondShared <= TargetSecondInSteadyFrames * steady;
        }
        (plugin == Plugin::Effect ? effectFirst : baselineFirst) = first;
        std::printf("  %-28s %9.1f %9.1f %7.0f %7.0f %10.1f %10.1f %9.1f\n", pluginLabel(plugin), first * 1e3,
                    live * 1e3, worst(key + ".liveChangeAllocations"),
                    worst(key + ".liveChangeUniformLookups"), second * 1e3, secondShared * 1e3, steady * 1e3);
        // Every entry after the effect's is preceded by a comma.
        json << (plugin == Plugin::Effect ? "" : ", ") << "\"" << pluginLabel(plugin)
             << "\": {\"firstFrameMs\": " << number(first * 1e3, 1)
             << ", \"liveChangeFrameMs\": " << number(live * 1e3, 1)
             << ", \"liveChangeAllocationsWorst\": " << number(worst(key + ".liveChangeAllocations"), 0)
             << ", \"liveChangeUniformLookupsWorst\": " << number(worst(key + ".liveChangeUniformLookups"), 0)
             << ", \"secondInstanceFirstFrameMs\": " << number(second * 1e3, 1)
             << ", \"secondInstanceSharedContextFirstFrameMs\": " << number(secondShared * 1e3, 1)
             << ", \"steadyFrameMs\": " << number(steady * 1e3, 1) << "}";
    }
    json << "},\n";
    std::printf(
        "  (first: the first frame of the first instance in a context of its own, which builds the\n"
        "   programs its settings need and its targets; live: that instance's first frame after the\n"
        "   costliest settings were set live, allocations and uniform-name queries in it (worst); 2nd:\n"
        "   the first frame of an instance made beside a warmed-up one, in its context, 2nd sh: in another\n"
        "   context of its share group; steady: a frame at the defaults; glFinish in each; Mesa's shader\n"
        "   cache off)\n");
    std::printf("  a second instance's first frame within %.0f steady frames: %s\n",
                TargetSecondInSteadyFrames, verdict(secondsMet));
    // Runs only when a baseline build was loaded, since the share needs its first frame.
    if (env.hasBaseline()) {
        const double share = effectFirst / baselineFirst;
        std::printf("  first frame over the baseline's: %.2f (target <= %.1f: %s)\n", share,
                    TargetFirstFrameShare, verdict(share <= TargetFirstFrameShare));
    }

    // The same grid the pass benchmark builds from the defaults at MainSize, so the printed cell
    // count matches the field the heat pass ran on.
    const emberplate::CellGrid grid = emberplate::cellGridFor(
        emberplate::params[emberplate::CellSize].defaultValue, float(MainSize.width), float(MainSize.height));
    const double heat = median(HeatPassKey);
    const double display = median(DisplayPassKey);
    // The heat pass's time per draw over the effect's whole defaults frame at MainSize. For
    // example, 0.08 ms over 2.0 ms is 4 %, under the 5 % target.
    const double share = heat / mainEffect;
    std::printf("%-34s\n", "passes alone at 1920x1080");
    std::printf(
        "  heat simulation (%dx%d cells)     %9.3f ms = %.1f %% of the effect frame (target < %.0f %%: %s)\n",
        grid.width, grid.height, heat * 1e3, share * 100.0, TargetHeatShare * 100.0,
        verdict(share < TargetHeatShare));
    std::printf("  thermal display                   %9.3f ms\n", display * 1e3);
    json << "  \"passes\": {\"size\": \"" << MainSize.label << "\", \"cells\": \"" << grid.width << "x"
         << grid.height << "\", \"heatMs\": " << number(heat * 1e3)
         << ", \"displayMs\": " << number(display * 1e3) << ", \"heatShareOfEffectFrame\": " << number(share)
         << "},\n";

    std::printf("%-34s %12s %12s\n", "one plugMain frame call (no glFinish)", "effect", "pass");
    const CallFigures effect = callFigures(Plugin::Effect);
    const CallFigures pass = callFigures(Plugin::PassThrough);
    // Either stage may be null; the first-frame counts are then left out of the table and the
    // JSON.
    const Stage* effectStage = env.stage(Plugin::Effect, MainSize);
    const Stage* passStage = env.stage(Plugin::PassThrough, MainSize);
    std::printf("  %-32s %12.1f %12.1f\n", "call, us", effect.wallUs, pass.wallUs);
    std::printf("  %-32s %12.1f %12.1f\n", "inside GL calls, us", effect.insideGlUs, pass.insideGlUs);
    std::printf("  %-32s %12.1f %12.1f\n", "outside the driver, cold, us", effect.outsideColdUs,
                pass.outsideColdUs);
    std::printf("  %-32s %12.1f %12.1f   (target < %.0f: %s)\n", "outside the driver, warm, us",
                effect.outsideWarmUs, pass.outsideWarmUs, TargetOutsideGlUs,
                verdict(effect.outsideWarmUs < TargetOutsideGlUs));
    std::printf("  %-32s %12.0f %12.0f\n", "GL calls", effect.glCalls, pass.glCalls);
    std::printf("  %-32s %12.0f %12.0f\n", "uniform-name queries (worst)",
                worst(callKey(Plugin::Effect) + ".uniformLookups"),
                worst(callKey(Plugin::PassThrough) + ".uniformLookups"));
    std::printf("  %-32s %12.0f %12.0f\n", "heap allocations (worst)",
                worst(callKey(Plugin::Effect) + ".allocations"),
                worst(callKey(Plugin::PassThrough) + ".allocations"));
    std::printf("  %-32s %12.0f %12.0f\n", "  of them in the driver (worst)",
                worst(callKey(Plugin::Effect) + ".driverAllocations"),
                worst(callKey(Plugin::PassThrough) + ".driverAllocations"));
    if (effectStage != nullptr && passStage != nullptr) {
        std::printf("  %-32s %5llu/%2llu/%-4llu %5llu/%2llu/%-4llu\n", "first frame: GL/uniform/alloc",
                    (unsigned long long)effectStage->first.glCalls,
                    (unsigned long long)effectStage->first.uniformLookups,
                    (unsigned long long)effectStage->first.allocations,
                    (unsigned long long)passStage->first.glCalls,
                    (unsigned long long)passStage->first.uniformLookups,
                    (unsigned long long)passStage->first.allocations);
    }
    // The clock-reading cost printed here is the one measured by clockReadingSeconds.
    std::printf(
        "  (inside GL: the wrappers' clock readings, %.1f ns apiece, taken out; outside: the call with\n"
        "   every GL call but glGetIntegerv, glGetError, glIsVertexArray, glBindVertexArray and\n"
        "   glGetVertexAttribPointerv stubbed out, right after the frame's glFinish (cold) and as the\n"
        "   third call in a row (warm))\n",
        clockReadingSeconds() * 1e9);
    // A count of zero means the allocation counter did not see the plugin instantiate, so the
    // allocation columns above cannot show the plugin's allocations.
    std::printf("  allocation counter sees the plugin: %s (%llu allocations at instantiation)\n",
                env.instantiateAllocations() > 0 ? "yes" : "NO",
                (unsigned long long)env.instantiateAllocations());
    json << "  \"plugMain\": {\n";
    bool firstPlugin = true;
    // Only the effect and the pass-through get a plugMain entry, whatever effectPlugins lists.
    for (const Plugin plugin : {Plugin::Effect, Plugin::PassThrough}) {
        const CallFigures f = callFigures(plugin);
        const std::string key = callKey(plugin);
        const Stage* stage = env.stage(plugin, MainSize);
        json << (firstPlugin ? "" : ",\n") << "    \"" << pluginLabel(plugin)
             << "\": {\"callUs\": " << number(f.wallUs, 2) << ", \"insideGlUs\": " << number(f.insideGlUs, 2)
             << ", \"outsideDriverColdUs\": " << number(f.outsideColdUs, 2)
             << ", \"outsideDriverWarmUs\": " << number(f.outsideWarmUs, 2)
             << ", \"glCalls\": " << number(f.glCalls, 0)
             << ", \"uniformLookupsWorst\": " << number(worst(key + ".uniformLookups"), 0)
             << ", \"allocationsWorst\": " << number(worst(key + ".allocations"), 0)
             << ", \"driverAllocationsWorst\": " << number(worst(key + ".driverAllocations"), 0);
        // firstFrame is written only for a stage that exists, so its presence in the JSON varies.
        if (stage != nullptr) {
            json << ", \"firstFrame\": {\"glCalls\": " << stage->first.glCalls
                 << ", \"uniformLookups\": " << stage->first.uniformLookups
                 << ", \"allocations\": " << stage->first.allocations << "}";
        }
        json << "}";
        firstPlugin = false;
    }
    // Closes the plugMain object with a comma, because more members follow.
    json << "\n  },\n  \"clockReadingNs\": " << number(clockReadingSeconds() * 1e9, 2)
         << ",\n  \"allocationsAtInstantiate\": " << env.instantiateAllocations() << ",\n";

#if defined(FREI0R_FILTER_PATH)
    // Writes its own two members, each ending with a comma, before the parameters member.
    summariseFrei0r(json);
#endif

    // Per-call medians, which the parameter benchmarks store already divided by their batch size,
    // scaled to nanoseconds or microseconds.
    const double setNs = median(SetFloatKey) * 1e9;
    const double getNs = median(GetFloatKey) * 1e9;
    const double displayNs = median(DisplayKey) * 1e9;
    const double spectrumUs = median(SpectrumKey) * 1e6;
    const double analysisUs = median(AudioAnalysisKey) * 1e6;
    std::printf("%-34s\n", "parameter path through plugMain");
    std::printf("  %-32s %9.1f ns\n", "set float (8), per call", setNs);
    std::printf("  %-32s %9.1f ns\n", "get float (9), per call", getNs);
    std::printf("  %-32s %9.1f ns\n", "display (7), per call", displayNs);
    std::printf("  %-32s %9.1f us   (target < %.0f: %s)\n", "one spectrum, 2048 x code 37", spectrumUs,
                TargetSpectrumUs, verdict(spectrumUs < TargetSpectrumUs));
    std::printf("  %-32s %9.1f us\n", "audio analysis per frame", analysisUs);
    // The parameters member is the last one and closes the top-level object, so it has no trailing
    // comma.
    json << "  \"parameters\": {\"setFloatNs\": " << number(setNs, 1)
         << ", \"getFloatNs\": " << number(getNs, 1) << ", \"displayNs\": " << number(displayNs, 1)
         << ", \"spectrumUs\": " << number(spectrumUs, 2)
         << ", \"audioAnalysisUs\": " << number(analysisUs, 2) << "}\n}\n";

    // trunc replaces any earlier report; binary mode writes the newlines exactly as built.
    std::ofstream file(jsonPath, std::ios::binary | std::ios::trunc);
    file << json.str();
    file.close();
    // Checked after close so that a failure while flushing is also caught.
    if (!file) {
        std::fprintf(stderr, "could not write %s\n", jsonPath.c_str());
        return false;
    }
    std::printf("written to %s\n", jsonPath.c_str());
    return true;
}

}  // namespace bench
