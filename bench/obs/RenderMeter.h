// What a filter's video_render costs, measured from outside the filter: the benchmark exports its own
// obs_register_source_s, to which every module it loads binds before libobs's, and hands each watched
// filter's record on to libobs with video_render wrapped in the meter. Inside the wrapper: the wall
// time of the call; the graphics thread's CPU time in it (llvmpipe rasterises on threads of its own,
// so this is the filter's work, libobs's and the driver's front end, without waits for the picture);
// the time inside the GL calls that reach the GL interposer (those of the FFGL effect, which resolves
// GL through the process's own symbols; libobs and the module's own state calls go straight to the
// driver); and the heap allocations through operator new on the graphics thread outside GL.
#pragma once

#include <cstdint>

namespace obsbench {

struct RenderCost {
    double seconds = 0.0;     // wall time of the watched video_render calls
    double cpuSeconds = 0.0;  // CPU time of the graphics thread in them
    double glSeconds = 0.0;   // of which inside interposed GL calls
    uint64_t glCalls = 0;
    uint64_t allocations = 0;
    int calls = 0;
};

// Watches the filter of this id and version (OBS keeps older versions of a filter registered under
// the same id), at most four; call before the module that registers it loads.
void watchFilter(const char* id, uint32_t version);
// From now until stopMeasuring, on this thread, every watched video_render call adds to the cost.
void startMeasuring();
RenderCost stopMeasuring();

}  // namespace obsbench
