// The filter's cost inside OBS: libobs renders one picture source at 1280x720 and 1920x1080 into a
// texrender, as OBS renders a source on its graphics thread, with no filter, with OBS's own Color
// Correction filter and with ours, all in one run. Each sample is one OBS frame (the sources tick by
// one frame interval first, so the filter draws a new moment every time), timed from the start of
// the source's render to glFinish. The filters' video_render calls are measured apart (RenderMeter):
// their wall time, the graphics thread's CPU time in them, the time inside the FFGL effect's GL calls,
// and the allocations on the graphics thread, which must be none once the first frames are drawn.
// Repetitions of the six cases are interleaved at random, so a change of load on a shared machine hits
// all of them alike; every figure is a median.
//
//   bench_obs [--json=PATH] [--repetitions=N] [--frames=N] [--module=SO --module-data=FOLDER]
//
// Runs under the X display that DISPLAY names, or an Xvfb of its own when none is set. Exits 1 when
// the JSON cannot be written or the filter's video_render allocated in any measured frame.
#include <EGL/egl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <obs.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchPicture.h"
#include "CallProbe.h"
#include "ObsSession.h"
#include "Picture.h"
#include "RenderMeter.h"
#include "XvfbServer.h"

namespace {

constexpr const char* EffectFilterId = "vexlo_emberplate_filter";
constexpr const char* ColorFilterId = "color_filter_v2";
// What libobs registers as "color_filter_v2": the id "color_filter" in its second version.
constexpr const char* ColorFilterRegisteredId = "color_filter";
constexpr uint32_t ColorFilterVersion = 2;
// The first frames build programs and targets; they are start-up cost, not frame cost.
constexpr int WarmUpFrames = 4;

struct Size {
    uint32_t width;
    uint32_t height;
    const char* label;
};
constexpr Size Sizes[] = {{1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}};

struct Variant {
    const char* label;
    const char* filterId;  // null: the source alone
};
constexpr Variant Variants[] = {
    {"none", nullptr}, {"colorCorrection", ColorFilterId}, {"emberplate", EffectFilterId}};

struct Options {
    std::string json = "bench-obs-results.json";
    std::string module = OBS_MODULE_PATH;
    std::string moduleData = OBS_MODULE_DATA;
    int repetitions = 5;
    int frames = 10;
};

// One source of one size with one variant's filter, and the texrender it is drawn into.
struct Case {
    const Size* size;
    const Variant* variant;
    OBSSourceAutoRelease source;
    OBSSourceAutoRelease filter;
    gs_texrender_t* target = nullptr;
    std::vector<double> frameSeconds;
    std::vector<obsbench::RenderCost> renders;
};

int readCount(const char* text, const char* option) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 100000) {
        std::fprintf(stderr, "%s needs a whole number from 1 to 100000\n", option);
        std::exit(2);
    }
    return int(value);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
        if (name == "--json" && !value.empty()) {
            options.json = value;
        } else if (name == "--module" && !value.empty()) {
            options.module = value;
        } else if (name == "--module-data" && !value.empty()) {
            options.moduleData = value;
        } else if (name == "--repetitions") {
            options.repetitions = readCount(value.c_str(), "--repetitions");
        } else if (name == "--frames") {
            options.frames = readCount(value.c_str(), "--frames");
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

void drawCase(Case& c) {
    gs_texrender_reset(c.target);
    if (!gs_texrender_begin(c.target, c.size->width, c.size->height)) return;
    vec4 clear;
    vec4_zero(&clear);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_ortho(0.0f, float(c.size->width), 0.0f, float(c.size->height), -100.0f, 100.0f);
    obs_source_video_render(c.source);
    gs_texrender_end(c.target);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Field>
double medianOf(const std::vector<obsbench::RenderCost>& costs, Field field) {
    std::vector<double> values;
    for (const obsbench::RenderCost& cost : costs) values.push_back(field(cost));
    return median(values);
}

Case& findCase(std::vector<Case>& cases, const Size& size, const char* variant) {
    for (Case& c : cases) {
        if (c.size == &size && std::strcmp(c.variant->label, variant) == 0) return c;
    }
    throw std::logic_error(std::string("no case ") + variant);
}

// The medians of one filter's video_render, in milliseconds, and the most allocations of any frame.
struct RenderFigures {
    double wall, cpu, effectGl, glCalls;
    uint64_t allocations = 0;
};

RenderFigures renderFigures(const Case& c) {
    using obsbench::RenderCost;
    RenderFigures figures{medianOf(c.renders, [](const RenderCost& r) { return r.seconds; }) * 1e3,
                          medianOf(c.renders, [](const RenderCost& r) { return r.cpuSeconds; }) * 1e3,
                          medianOf(c.renders, [](const RenderCost& r) { return r.glSeconds; }) * 1e3,
                          medianOf(c.renders, [](const RenderCost& r) { return double(r.glCalls); })};
    for (const RenderCost& cost : c.renders)
        figures.allocations = std::max(figures.allocations, cost.allocations);
    return figures;
}

// Prints the tables and writes the JSON; false when the file cannot be written or the filter allocated.
bool summarise(std::vector<Case>& cases, const Options& options) {
    std::string json = "{\n  \"obs\": {\n";
    std::printf("\nOBS frame: one source rendered into a texrender up to glFinish (median ms)\n");
    std::printf("%-10s %10s %12s %11s %14s %16s\n", "size", "no filter", "Color Corr.", "Emberplate",
                "Ember - none", "Color C. - none");
    for (const Size& size : Sizes) {
        const double none = median(findCase(cases, size, "none").frameSeconds) * 1e3;
        const double color = median(findCase(cases, size, "colorCorrection").frameSeconds) * 1e3;
        const double effect = median(findCase(cases, size, "emberplate").frameSeconds) * 1e3;
        std::printf("%-10s %10.3f %12.3f %11.3f %14.3f %16.3f\n", size.label, none, color, effect,
                    effect - none, color - none);
        char entry[256];
        std::snprintf(
            entry, sizeof entry,
            "    \"%s\": {\"frameMs\": {\"none\": %.4f, \"colorCorrection\": %.4f, \"emberplate\": %.4f}",
            size.label, none, color, effect);
        json += entry;
        for (const char* label : {"colorCorrection", "emberplate"}) {
            const RenderFigures f = renderFigures(findCase(cases, size, label));
            std::snprintf(entry, sizeof entry,
                          ",\n      \"%sRender\": {\"wallMs\": %.4f, \"cpuMs\": %.4f, \"effectGlMs\": %.4f, "
                          "\"glCalls\": %.0f, \"allocationsMax\": %llu}",
                          label, f.wall, f.cpu, f.effectGl, f.glCalls,
                          static_cast<unsigned long long>(f.allocations));
            json += entry;
        }
        json += &size == &Sizes[std::size(Sizes) - 1] ? "}\n" : "},\n";
    }
    std::printf("\nvideo_render of the filters (median per frame; allocations: the most in one frame)\n");
    std::printf("%-10s %-16s %9s %9s %13s %9s %12s\n", "size", "filter", "wall ms", "CPU ms", "effect GL ms",
                "GL calls", "allocations");
    for (const Size& size : Sizes) {
        for (const char* label : {"colorCorrection", "emberplate"}) {
            const RenderFigures f = renderFigures(findCase(cases, size, label));
            std::printf("%-10s %-16s %9.3f %9.3f %13.3f %9.0f %12llu\n", size.label, label, f.wall, f.cpu,
                        f.effectGl, f.glCalls, static_cast<unsigned long long>(f.allocations));
        }
    }
    std::printf(
        "(CPU: the graphics thread's, without waits for llvmpipe's rasteriser threads; effect GL: wall "
        "time inside the FFGL effect's own GL calls)\n");
    json += "  }\n}\n";
    FILE* file = std::fopen(options.json.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", options.json.c_str());
        return false;
    }
    std::fputs(json.c_str(), file);
    std::fclose(file);
    std::printf("written to %s\n", options.json.c_str());
    // OBS calls video_render every frame on its graphics thread: an allocation there is a fault.
    bool allocationFree = true;
    for (const Size& size : Sizes) {
        const uint64_t allocations = renderFigures(findCase(cases, size, "emberplate")).allocations;
        if (allocations != 0) {
            std::printf("FAILED: the filter's video_render allocated %llu times in one frame at %s\n",
                        static_cast<unsigned long long>(allocations), size.label);
            allocationFree = false;
        }
    }
    return allocationFree;
}

OBSSourceAutoRelease pictureSource(const std::string& file, const std::string& name) {
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_string(settings, "file", file.c_str());
    return obs_source_create_private("image_source", name.c_str(), settings);
}

int run(const Options& options) {
    obsbench::watchFilter(EffectFilterId, 0);
    obsbench::watchFilter(ColorFilterRegisteredId, ColorFilterVersion);
    std::unique_ptr<obstest::XvfbServer> xvfb;
    if (std::getenv("DISPLAY") == nullptr) xvfb = std::make_unique<obstest::XvfbServer>();
    obstest::ObsSession obs(obstest::VideoSetup{1920, 1080, 32});
    if (!obsbench::installGlProbe()) throw std::runtime_error("the GL interposer cannot reach the driver");
    obs.loadSystemModule("image-source");
    obs.loadSystemModule("obs-filters");
    obs.loadModule(options.module, options.moduleData);
    using GlFinish = void (*)();
    const auto glFinish = reinterpret_cast<GlFinish>(eglGetProcAddress("glFinish"));

    char folderTemplate[] = "/tmp/vexlo-obs-bench-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) throw std::runtime_error("no scratch folder");
    const std::string folder = folderTemplate;
    std::vector<Case> cases;
    std::vector<std::string> files;
    for (const Size& size : Sizes) {
        obstest::Picture picture;
        picture.width = size.width;
        picture.height = size.height;
        picture.rgba = bench::benchPicture(int32_t(size.width), int32_t(size.height));
        files.push_back(folder + "/" + size.label + ".png");
        obstest::savePng(files.back(), picture);
        for (const Variant& variant : Variants) {
            Case c;
            c.size = &size;
            c.variant = &variant;
            c.source = pictureSource(files.back(), std::string(variant.label) + " " + size.label);
            if (obs_source_get_width(c.source) != size.width)
                throw std::runtime_error("the picture did not load");
            if (variant.filterId != nullptr) {
                obsbench::RenderCost creation;
                obsbench::CallProbe probe;
                c.filter = obs_source_create_private(variant.filterId, variant.label, nullptr);
                probe.addTo(creation);
                if (!c.filter) throw std::runtime_error(std::string("no filter ") + variant.filterId);
                // Proof that the allocation counter sees the module: making our filter allocates.
                if (variant.filterId == EffectFilterId && creation.allocations == 0) {
                    throw std::runtime_error("the allocation counter does not see the filter's allocations");
                }
                obs_source_filter_add(c.source, c.filter);
            }
            cases.push_back(std::move(c));
        }
    }
    obs.withGraphics([&] {
        for (Case& c : cases) c.target = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    });

    for (Case& c : cases) {
        for (int i = 0; i < WarmUpFrames; ++i) obs.frame([&] { drawCase(c); });
    }
    std::mt19937 shuffle(20261215);
    std::vector<Case*> order;
    for (Case& c : cases) order.push_back(&c);
    for (int repetition = 0; repetition < options.repetitions; ++repetition) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (Case* c : order) {
            for (int frame = 0; frame < options.frames; ++frame) {
                obs.frame([&] {
                    glFinish();
                    const auto start = std::chrono::steady_clock::now();
                    obsbench::startMeasuring();
                    drawCase(*c);
                    const obsbench::RenderCost cost = obsbench::stopMeasuring();
                    glFinish();
                    c->frameSeconds.push_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    if (c->variant->filterId != nullptr) c->renders.push_back(cost);
                });
            }
        }
    }
    const bool passed = summarise(cases, options);

    obs.withGraphics([&] {
        for (Case& c : cases) gs_texrender_destroy(c.target);
    });
    for (Case& c : cases) {
        if (c.filter) obs_source_filter_remove(c.source, c.filter);
    }
    cases.clear();
    const long left = obs.shutdown();
    for (const std::string& file : files) std::remove(file.c_str());
    std::remove(folder.c_str());
    if (left != 0) std::printf("libobs counts %ld allocations still live after shutdown\n", left);
    return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    try {
        return run(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_obs: %s\n", failure.what());
        return 1;
    }
}
