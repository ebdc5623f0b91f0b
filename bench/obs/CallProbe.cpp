/*
 * Measures one call on the calling thread. The constructor clears the interposer's GL call counts
 * and ticks, turns GL timing on, starts counting allocations and saves the thread's CPU and wall
 * start times. addTo reads these back and adds the differences to a RenderCost. The start times
 * are thread-local and shared by every probe on the thread, so construction and addTo must run on
 * the same thread, and a probe made inside another resets the outer one's counts.
 */
#include "CallProbe.h"

#include <time.h>

#include <chrono>

#include "AllocCounter.h"
#include "GlInterposer.h"

namespace obsbench {
namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

thread_local Clock::time_point wallStart;
thread_local double cpuStart = 0.0;

}  // namespace

bool installGlProbe() {
    return bench::installGlInterposer();
}

CallProbe::CallProbe() {
    bench::clockReadingSeconds();
    bench::resetGlCalls();
    bench::glTiming.ticks = 0;
    bench::glTiming.on = true;
    bench::startCountingAllocations();
    cpuStart = threadCpuSeconds();
    // Read last, so the resets and counter starts above fall outside the measured wall time.
    wallStart = Clock::now();
}

void CallProbe::addTo(RenderCost& cost) {
    // Read first, before any of the stopping work below adds time of its own.
    const double seconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    cost.cpuSeconds += threadCpuSeconds() - cpuStart;
    const bench::AllocationCounts allocations = bench::stopCountingAllocations();
    bench::glTiming.on = false;
    // Each timed GL call reads the clock twice inside the call and about once inside its own time.
    const double reading = bench::clockReadingSeconds();
    const double calls = double(bench::totalGlCalls());
    // Takes out the clock cost of the timed GL calls: with 100 calls and 20 ns per reading, 2 × 20
    // ns × 100 = 4 µs comes off the wall time.
    cost.seconds += seconds - 2.0 * reading * calls;
    cost.glSeconds += double(bench::glTiming.ticks) / bench::ticksPerSecond() - reading * calls;
    cost.glCalls += bench::totalGlCalls();
    cost.allocations += allocations.outsideGl;
    ++cost.calls;
}

}  // namespace obsbench
