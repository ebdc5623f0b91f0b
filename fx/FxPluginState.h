// FxPlugin's own storage, shared by its parameter model and its frame lifecycle and by nothing else:
// effects see none of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ContextLocal.h"
#include "FrameClock.h"
#include "FxPlugin.h"
#include "GlProgram.h"
#include "RelaxedFloat.h"
#include "SharedPrograms.h"

namespace fx {

// What tells the pass-through's program sets apart from other sets in the registry.
inline const char PassThroughKind = 0;

// Where an instance stands with GL. Frames are refused in NoGl; the build is attempted once, on the
// first accepted frame in Unbuilt; Render is called only in Ready; BuildFailed draws the pass-through
// until GL is initialised again.
enum class GlPhase {
    NoGl,
    Unbuilt,
    Ready,
    BuildFailed,
};

struct FxPlugin::State {
    explicit State(const PluginConfig& pluginConfig);

    // Parameter model.
    PluginConfig config;
    std::vector<HostParamRef> hostMap;
    // Set by the host, possibly from another thread, while Render reads them.
    std::vector<RelaxedFloat> values;
    // The highest value an effect reads from each row: an Option row's last index (stored values
    // are unbounded, and an effect turning 3e38 into an integer would overflow), infinity otherwise.
    std::vector<float> readCeilings;
    std::vector<RelaxedFloat> colors;
    std::vector<std::string> texts;
    std::unique_ptr<std::atomic<int32_t>[]> eventCounts;
    std::vector<int32_t> eventSeen;
    mutable std::mutex textLock;
    int32_t audioParam = -1;

    // Frame lifecycle.
    GlPhase phase = GlPhase::NoGl;
    // The vertex array of every fullscreen draw, one per context the instance draws in.
    gl::ContextVertexArrays contexts;
    // The pass-through program, shared like the effect's with the instances of the context's group.
    gl::SharedPrograms passThrough{&PassThroughKind, 1};
    FrameClock clock;

    bool hasRow(int32_t row) const { return row >= 0 && row < config.paramCount; }
};

}  // namespace fx
