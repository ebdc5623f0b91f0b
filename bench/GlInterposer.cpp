/*
 * Sets up and reads the GL interposer's shared state. installGlInterposer points each wrapper's
 * real pointer at the driver's function. ticksPerSecond and clockReadingSeconds calibrate the
 * wrappers' tick clock, each computed once and then cached. The glCalls counters are cleared,
 * summed or looked up by name.
 */
#include "GlInterposer.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace bench {

GlTiming glTiming;

bool installGlInterposer() {
    bool all = true;
    // Every entry is resolved even after a failure, so one missing name leaves the others usable;
    // the result is false if any pointer stays null.
    for (size_t i = 0; i < glEntryCount; ++i) {
        void* driver = reinterpret_cast<void*>(eglGetProcAddress(glEntries[i].name));
        // A resolver that answered our own export would make the wrapper call itself.
        if (driver == dlsym(RTLD_DEFAULT, glEntries[i].name)) driver = nullptr;
        *glEntries[i].real = driver;
        all = all && driver != nullptr;
    }
    return all;
}

double ticksPerSecond() {
    static const double rate = [] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const uint64_t first = ticks();
        // Busy-waits 50 ms so the tick count spans enough time for a stable rate.
        while (Clock::now() - start < std::chrono::milliseconds(50)) {
        }
        const uint64_t last = ticks();
        return double(last - first) / std::chrono::duration<double>(Clock::now() - start).count();
    }();
    return rate;
}

double clockReadingSeconds() {
    static const double seconds = [] {
        constexpr int Readings = 20000;
        std::vector<double> batches;
        // Takes the median of nine batches, so one batch interrupted by the scheduler cannot skew
        // the figure.
        for (int batch = 0; batch < 9; ++batch) {
            uint64_t sink = 0;
            const uint64_t start = ticks();
            for (int i = 0; i < Readings; ++i) sink += ticks() & 1;
            // sink & 0 is zero; it keeps the readings' results in use without changing spent.
            const uint64_t spent = ticks() - start - (sink & 0);
            batches.push_back(double(spent) / ticksPerSecond() / Readings);
        }
        std::sort(batches.begin(), batches.end());
        return batches[batches.size() / 2];
    }();
    return seconds;
}

void resetGlCalls() {
    for (size_t i = 0; i < glEntryCount; ++i) glCalls[i] = 0;
}

uint64_t totalGlCalls() {
    uint64_t total = 0;
    for (size_t i = 0; i < glEntryCount; ++i) total += glCalls[i];
    return total;
}

uint64_t glCallsOf(const char* name) {
    for (size_t i = 0; i < glEntryCount; ++i) {
        if (std::strcmp(glEntries[i].name, name) == 0) return glCalls[i];
    }
    // An unknown name returns 0, the same as a name that was never called.
    return 0;
}

}  // namespace bench
