// Counts the plugin's GL calls without touching the plugin: the benchmark executable exports a
// function of every GL 4.1 core name (generated from glad's header), and the plugin's loader asks
// dlsym(RTLD_DEFAULT) before any window-system resolver, so its glad pointers land on these wrappers,
// which forward to the driver's functions. The host's own GL calls go through its own glad copy,
// loaded through eglGetProcAddress, and are not counted.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace bench {

struct GlEntry {
    const char* name;
    void** real;
};

// One entry per interposed function, in glad's order; glCalls[i] counts calls of glEntries[i].
extern const GlEntry glEntries[];
extern const size_t glEntryCount;
extern uint64_t glCalls[];

// The wrappers' clock: the time-stamp counter where there is one (a few nanoseconds to read, where a
// system clock reading costs tens), else the steady clock. In ticks; ticksPerSecond converts.
inline uint64_t ticks() {
#if defined(__x86_64__)
    return __rdtsc();
#else
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}
double ticksPerSecond();

struct GlTiming {
    bool on = false;        // measure the time spent inside GL calls
    uint64_t ticks = 0;     // accumulated while on
    bool insideGl = false;  // a GL call is running (driver allocations are told apart by this)
    bool stubbed = false;   // the driver is not called; every GL call but the few queries answers 0
};
extern GlTiming glTiming;

// Resolves every wrapper's driver function (through eglGetProcAddress). Must run before the plugin
// loads its entry points. False when a function that the plugin resolves cannot be found.
bool installGlInterposer();

// The cost of one clock reading in seconds, measured once: each timed GL call adds two readings to
// the frame call and about one to the time counted inside GL, so the figures are corrected by it.
double clockReadingSeconds();

void resetGlCalls();
uint64_t totalGlCalls();
uint64_t glCallsOf(const char* name);

template <typename Result>
inline Result stubResult() {
    return Result{};
}
template <>
inline void stubResult<void>() {}

class GlCallScope {
public:
    explicit GlCallScope(size_t index) {
        ++glCalls[index];
        glTiming.insideGl = true;
        if (glTiming.on) start = ticks();
    }
    ~GlCallScope() {
        if (glTiming.on) glTiming.ticks += ticks() - start;
        glTiming.insideGl = false;
    }
    GlCallScope(const GlCallScope&) = delete;
    GlCallScope& operator=(const GlCallScope&) = delete;

private:
    uint64_t start = 0;
};

}  // namespace bench
