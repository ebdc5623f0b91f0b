/*
 * Meters the video_render of chosen filters by standing in for libobs's obs_register_source_s.
 * watchFilter must run before the modules load. A module that registers a watched id and version
 * gets its video_render swapped for meteredRender of that slot. While startMeasuring is in effect
 * on a thread, that wrapper runs the real render inside a CallProbe. The wrapper adds the probe's
 * figures to the thread's cost, so stopMeasuring returns the sum over every watched render since
 * startMeasuring.
 */
#include "RenderMeter.h"

#include <dlfcn.h>
#include <obs.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CallProbe.h"

namespace obsbench {
namespace {

using Render = void (*)(void* data, gs_effect_t* effect);
using Register = void (*)(const obs_source_info* info, size_t size);

// watchFilter ignores any call after the fourth.
constexpr size_t MaxWatched = 4;
struct Watched {
    std::string id;
    uint32_t version = 0;
    Render render = nullptr;
};
Watched watched[MaxWatched];
size_t watchedCount = 0;

thread_local bool measuring = false;
thread_local RenderCost cost;

// One instance per slot, because a plain function pointer cannot carry the slot it stands for.
template <size_t Slot>
void meteredRender(void* data, gs_effect_t* effect) {
    const Render render = watched[Slot].render;
    if (!measuring) {
        render(data, effect);
        return;
    }
    CallProbe probe;
    render(data, effect);
    probe.addTo(cost);
}

constexpr Render MeteredRenders[MaxWatched] = {meteredRender<0>, meteredRender<1>, meteredRender<2>,
                                               meteredRender<3>};

}  // namespace

void watchFilter(const char* id, uint32_t version) {
    if (watchedCount == MaxWatched) return;
    watched[watchedCount].id = id;
    watched[watchedCount].version = version;
    ++watchedCount;
}

void startMeasuring() {
    cost = RenderCost{};
    measuring = true;
}

RenderCost stopMeasuring() {
    measuring = false;
    return cost;
}

}  // namespace obsbench

// Modules call this to register their sources; it answers for libobs's own export.
extern "C" void obs_register_source_s(const obs_source_info* info, size_t size) {
    using namespace obsbench;
    static const Register libobs = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "obs_register_source_s"));
    for (size_t slot = 0; slot < watchedCount; ++slot) {
        // The version must match too, so of "color_filter" only the version that was asked for is
        // metered, and the others register unchanged.
        if (info == nullptr || info->id == nullptr || watched[slot].id != info->id ||
            watched[slot].version != info->version) {
            continue;
        }
        obs_source_info metered{};
        // A module's struct may be shorter or longer than this build's, so only the shared part is
        // copied and passed on.
        const size_t known = std::min(size, sizeof metered);
        std::memcpy(&metered, info, known);
        // A struct too short to hold video_render, or one with none, registers as it came.
        if (known < offsetof(obs_source_info, video_render) + sizeof(Render) ||
            metered.video_render == nullptr) {
            break;
        }
        watched[slot].render = metered.video_render;
        metered.video_render = MeteredRenders[slot];
        libobs(&metered, known);
        return;
    }
    libobs(info, size);
}
