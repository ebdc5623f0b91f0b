// The host's clock on Windows DLLs, run under Wine by the Windows check: every clock the probe DLL
// imports answers the host's time once driven, while this program and another copy of the DLL keep
// the real clocks, and undo gives the real clocks back. No GoogleTest exists for the cross build,
// so failures are counted and printed here.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PluginClock.h"

namespace {

using ffglhost::PluginClock;

int failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("clock check: FAIL: %s\n", what.c_str());
    }
}

void expectEqual(int64_t got, int64_t want, const std::string& what) {
    check(got == want, what + ": got " + std::to_string(got) + ", want " + std::to_string(want));
}

using Reading = int64_t (*)();

class Probe {
public:
    explicit Probe(const char* path) : module(LoadLibraryA(path)) {
        check(module != nullptr, std::string("loading ") + path);
    }
    ~Probe() {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    void* handle() const { return module; }
    int64_t read(const char* name) const {
        const auto function =
            reinterpret_cast<Reading>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        check(function != nullptr, std::string("the probe exports ") + name);
        return function != nullptr ? function() : -1;
    }
    int64_t clockGettime(int clock) const {
        using ClockReading = int64_t (*)(int);
        const auto function = reinterpret_cast<ClockReading>(
            reinterpret_cast<void*>(GetProcAddress(module, "probeClockGettime")));
        return function != nullptr ? function(clock) : -1;
    }

private:
    HMODULE module;
};

int64_t ownCounter() {
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

int64_t ownFrequency() {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

// The probe's counter between two readings of this program's own, which is never driven.
void expectRealCounter(const Probe& probe, const char* reading, const std::string& who) {
    const int64_t before = ownCounter();
    const int64_t got = probe.read(reading);
    const int64_t after = ownCounter();
    check(got >= before && got <= after, who + ": " + reading + " is not the real counter (" +
                                             std::to_string(got) + " outside " + std::to_string(before) +
                                             ".." + std::to_string(after) + ")");
}

constexpr int64_t second = 1'000'000'000;
constexpr int64_t monotonicStart = 86'400 * second;
constexpr int64_t realTimeStart = 1'704'067'200 * second;
constexpr int64_t fileTimeAtUnixEpoch = 116'444'736'000'000'000;
// clock_gettime's clock numbers in the mingw runtime.
constexpr int clockRealtime = 0;
constexpr int clockMonotonic = 1;

// The monotonic clocks that count in nanoseconds: the driven counter counts them too, so they
// hold any host time exactly, as on Linux, whatever the machine's own counter frequency.
void expectNanoseconds(const Probe& probe, int64_t monotonic, const std::string& at) {
    expectEqual(probe.read("probeFrequency"), second, "QueryPerformanceFrequency" + at);
    expectEqual(probe.read("probeCounter"), monotonic, "QueryPerformanceCounter" + at);
    expectEqual(probe.read("probeSteadyNow"), monotonic, "std::chrono::steady_clock" + at);
    expectEqual(probe.clockGettime(clockMonotonic), monotonic, "clock_gettime(CLOCK_MONOTONIC)" + at);
}

// Host time in whole milliseconds, so that every clock's unit holds it exactly.
void expectDriven(const Probe& probe, int64_t hostMilliseconds) {
    const int64_t host = hostMilliseconds * 1'000'000;
    const std::string at = " at host time " + std::to_string(hostMilliseconds) + " ms";
    const int64_t monotonic = monotonicStart + host;
    const int64_t real = realTimeStart + host;
    expectNanoseconds(probe, monotonic, at);
    expectEqual(probe.read("probeTickCount64"), monotonic / 1'000'000, "GetTickCount64" + at);
    expectEqual(probe.read("probeTickCount"), int64_t(DWORD(monotonic / 1'000'000)), "GetTickCount" + at);
    expectEqual(probe.read("probeTimeGetTime"), int64_t(DWORD(monotonic / 1'000'000)), "timeGetTime" + at);
    expectEqual(probe.read("probeFileTime"), fileTimeAtUnixEpoch + real / 100,
                "GetSystemTimeAsFileTime" + at);
    expectEqual(probe.read("probePreciseFileTime"), fileTimeAtUnixEpoch + real / 100,
                "GetSystemTimePreciseAsFileTime" + at);
    expectEqual(probe.read("probeSystemNow"), real, "std::chrono::system_clock" + at);
    expectEqual(probe.clockGettime(clockRealtime), real, "clock_gettime(CLOCK_REALTIME)" + at);
}

void printImports(const PluginClock& clock, const char* who) {
    std::string names;
    for (const auto& name : clock.drivenImports()) {
        names += " " + name;
    }
    std::printf("clock check: %s: rebound%s\n", who, names.c_str());
}

}  // namespace

// argv: the probe DLL, a copy of it under another name, the DLL that reads no imported clock, and
// optionally the plugin DLL whose clock imports are to be listed.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::printf("usage: clock_check PROBE.dll PROBE-COPY.dll RAW-PROBE.dll [PLUGIN.dll]\n");
        return 2;
    }
    {
        Probe probe(argv[1]);
        Probe bystander(argv[2]);
        PluginClock clock;
        check(PluginClock::setSeconds(2.5), "setting the host time");
        check(clock.drive(probe.handle()), "driving the probe: " + clock.notice());
        printImports(clock, "probe");
        expectDriven(probe, 2'500);
        expectRealCounter(bystander, "probeCounter", "another DLL");
        check(PluginClock::setSeconds(0.75), "setting the host time back");
        expectDriven(probe, 750);
        // A frame time of a 30 fps render is no whole number of counter ticks at 10 MHz.
        check(PluginClock::setSeconds(7.0 / 30.0), "setting the host time to frame 7 at 30 fps");
        expectNanoseconds(probe, monotonicStart + 233'333'333, " at frame 7 of 30 fps");
        check(PluginClock::setSeconds(0.75), "setting the host time back");

        // A second clock on the same DLL: the imports stay driven until the last one lets go.
        PluginClock another;
        check(another.drive(probe.handle()), "driving the probe twice");
        clock.undo();
        expectDriven(probe, 750);
        another.undo();
        expectRealCounter(probe, "probeCounter", "the probe after undo");
        const int64_t frequency = ownFrequency();
        const auto nanoseconds = [frequency](int64_t ticks) {
            return (ticks / frequency) * second + (ticks % frequency) * second / frequency;
        };
        // steady_clock rounds to the nearest nanosecond: one counter tick of leeway.
        const int64_t before = nanoseconds(ownCounter());
        const int64_t steady = probe.read("probeSteadyNow");
        const int64_t after = nanoseconds(ownCounter() + 1);
        check(steady >= before && steady <= after,
              "the probe after undo: steady_clock is not the real clock");
    }
    {
        Probe raw(argv[3]);
        PluginClock clock;
        check(!clock.drive(raw.handle()), "a DLL without clock imports is not driven");
        check(clock.notice() == PluginClock::undrivableNotice, "the notice for it: '" + clock.notice() + "'");
        expectRealCounter(raw, "probeRawCounter", "the DLL without clock imports");
    }
    {
        PluginClock clock;
        check(!clock.drive(GetModuleHandleW(nullptr)), "the program itself is never driven");
    }
    if (argc > 4) {
        Probe plugin(argv[4]);
        PluginClock clock;
        check(clock.drive(plugin.handle()), "driving the plugin: " + clock.notice());
        printImports(clock, "plugin");
    }
    std::printf("clock check: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
