// What every benchmark of the run shares: one GL context, the effect, an optional baseline build of
// it and the pass-through plugin loaded through plugMain, one warmed-up instance per plugin, frame
// size and parameter preset with its input picture and output framebuffer, and the per-sample store
// from which the summary takes its medians.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FFGL.h"
#include "GlContext.h"
#include "HostGl.h"
#include "HostInstance.h"
#include "HostSession.h"
#include "SharedContextsEgl.h"

namespace bench {

struct FrameSize {
    int32_t width;
    int32_t height;
    const char* label;
};

constexpr FrameSize FrameSizes[] = {
    {1280, 720, "1280x720"},
    {1920, 1080, "1920x1080"},
    {3840, 2160, "3840x2160"},
};
constexpr FrameSize MainSize = FrameSizes[1];

// Baseline: an older build of the effect measured beside it in the same run (--baseline).
enum class Plugin { Effect, Baseline, PassThrough };
const char* pluginLabel(Plugin plugin);

// The effect's parameters: the table's defaults, or the settings that cost it the most per pixel
// (Smooth 1, Source Mix 0.5, Arrows, Cell Size 5, Transparent Cold, Palette Cycle on).
enum class Preset { Defaults, Costliest };
const char* presetLabel(Preset preset);

// What the first frame of an instance cost, before any cache was filled.
struct FirstFrame {
    uint64_t glCalls = 0;
    uint64_t uniformLookups = 0;
    uint64_t allocations = 0;
};

// One instance drawing into its own framebuffer from a picture of the frame size.
struct Stage {
    explicit Stage(const ffglhost::PluginLibrary& plugin) : library(plugin), instance(plugin) {}

    const ffglhost::PluginLibrary& library;
    ffglhost::HostInstance instance;
    ffglhost::HostFramebuffer output;
    FFGLTextureStruct texture{};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{};
    FirstFrame first;
    // The instance's own frame time: every frame is one 60th of a second after the last, whatever the
    // machine's load, so each run draws the same heat, flames and marks.
    double seconds = 0.0;
};

class Env {
public:
    static Env& get();

    // Context, interposer and the libraries (the baseline only when its path is not empty); false
    // with error() set when any is missing.
    bool open(const std::string& effectPath, const std::string& baselinePath,
              const std::string& passThroughPath);
    bool hasBaseline() const { return baseline.isOpen(); }
    const std::string& error() const { return failure; }
    std::string contextDescription() const;
    const ffglhost::HostSession& session(Plugin plugin) const;
    // Makes the run's context current again after a renderer with a context of its own drew.
    bool makeCurrent() const { return context && context->makeCurrent(); }
    const ffglhost::PluginLibrary& library(Plugin plugin) const;
    // Allocations counted while the effect instantiated: proof that the counter sees the plugin.
    uint64_t instantiateAllocations() const { return allocationsAtInstantiate; }

    // The instance for a plugin, frame size and preset (the pass-through has none), created and
    // warmed up on first use; null on failure.
    Stage* stage(Plugin plugin, const FrameSize& size, Preset preset = Preset::Defaults);
    // What a new instance at the size costs once (glFinish included; negative when an instance
    // failed; every instance is destroyed again):
    //   firstInstance: its first frame in a context of a group of its own, where no instance of the
    //     plugin drew before, so that it builds the programs it needs and its targets, and draws;
    //   liveChange: that instance's first frame after the costliest settings were set live, with the
    //     allocations (outside the driver) and uniform-name queries in it (any program not built yet
    //     shows here);
    //   secondInstance: the first frame of an instance made beside the warmed-up one, in its context;
    //   secondShared: the same in another context of the warmed-up one's share group.
    struct StartCost {
        double firstInstance;
        double liveChange;
        uint64_t liveChangeAllocations;
        uint64_t liveChangeUniformLookups;
        double secondInstance;
        double secondShared;
    };
    StartCost startCost(Plugin plugin, const FrameSize& size);
    const ffglhost::InputTexture* input(const FrameSize& size);
    // One frame as a host sends it: its framebuffer bound with a full viewport, then code 17. No
    // glFinish and no host-side state check, so only the plugin's work is inside.
    FFResult frame(Stage& stage) const;

    // Releases every instance and GL object while the context is current.
    void close();

private:
    // The first frame of a new instance drawing as the stage does, into target; negative on failure.
    double timedFirstFrame(Stage& fresh) const;
    // A new instance's first frame in a context of a group of its own, and its live change.
    bool firstInstanceCost(Plugin plugin, const FrameSize& size, StartCost& cost);
    // A new instance's first frame in the context that shares the main one's group, beside stage.
    double secondSharedCost(Plugin plugin, const FrameSize& size, const Stage& warm);

    std::unique_ptr<ffglhost::GlContext> context;
    // A context of the main one's share group, made at its first use, with its own framebuffer
    // (framebuffers are not shared).
    std::optional<frames::SharedContext> sharing;
    ffglhost::HostFramebuffer sharingTarget;
    ffglhost::HostSession effect;
    ffglhost::HostSession baseline;
    ffglhost::HostSession passThrough;
    std::map<std::string, std::unique_ptr<Stage>> stages;
    std::map<std::string, ffglhost::InputTexture> inputs;
    std::string failure;
    uint64_t allocationsAtInstantiate = 0;
};

// Samples per benchmark (seconds or counts), in the order they were taken.
void addSample(const std::string& key, double value);
const std::vector<double>* samples(const std::string& key);
// Median of the key's samples; NaN when there are none.
double median(const std::string& key);
// The largest of the key's samples, for counts where a median would hide an occasional one; NaN when
// there are none.
double worst(const std::string& key);

}  // namespace bench
