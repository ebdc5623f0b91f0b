#include "RenderMeter.h"

// Before libobs's headers: they bring SIMDe, whose stand-ins for the SSE intrinsics clash with the
// compiler's own ones that the interposer's clock reads.
#include <dlfcn.h>
#include <obs.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "AllocCounter.h"
#include "GlInterposer.h"

namespace obsbench {
namespace {

using Render = void (*)(void* data, gs_effect_t* effect);
using Register = void (*)(const obs_source_info* info, size_t size);

constexpr size_t MaxWatched = 4;
struct Watched {
    std::string id;
    uint32_t version = 0;
    Render render = nullptr;
};
Watched watched[MaxWatched];
size_t watchedCount = 0;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

thread_local bool measuring = false;
thread_local RenderCost cost;

template <size_t Slot>
void meteredRender(void* data, gs_effect_t* effect) {
    const Render render = watched[Slot].render;
    if (!measuring) {
        render(data, effect);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const double reading = bench::clockReadingSeconds();
    bench::resetGlCalls();
    bench::glTiming.ticks = 0;
    bench::glTiming.on = true;
    bench::startCountingAllocations();
    const double cpuStart = threadCpuSeconds();
    const Clock::time_point start = Clock::now();
    render(data, effect);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cost.cpuSeconds += threadCpuSeconds() - cpuStart;
    const bench::AllocationCounts allocations = bench::stopCountingAllocations();
    bench::glTiming.on = false;
    // Each timed GL call reads the clock twice inside the call and about once inside its own time.
    const double calls = double(bench::totalGlCalls());
    cost.seconds += seconds - 2.0 * reading * calls;
    cost.glSeconds += double(bench::glTiming.ticks) / bench::ticksPerSecond() - reading * calls;
    cost.glCalls += bench::totalGlCalls();
    cost.allocations += allocations.outsideGl;
    ++cost.calls;
}

constexpr Render MeteredRenders[MaxWatched] = {meteredRender<0>, meteredRender<1>, meteredRender<2>,
                                               meteredRender<3>};

}  // namespace

bool installMeter() {
    return bench::installGlInterposer();
}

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
        if (info == nullptr || info->id == nullptr || watched[slot].id != info->id ||
            watched[slot].version != info->version) {
            continue;
        }
        obs_source_info metered{};
        const size_t known = std::min(size, sizeof metered);
        std::memcpy(&metered, info, known);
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
