// A loaded plugin library on the host's time. Driving rebinds that library's own imports of the
// system clocks (its GOT entries on Linux, its import address table on Windows) to functions that
// answer the host's time; nothing else in the process changes, so the GL driver, the host's own
// timing and every other library keep the real clocks.
//
// What the driven clocks answer, for renders that are the same on every run:
// - monotonic clocks (steady_clock, CLOCK_MONOTONIC and its raw and coarse forms, CLOCK_BOOTTIME,
//   the performance counter, tick counts): one day plus the host's time; the performance counter
//   counts nanoseconds (its frequency answers 1e9), so it holds the host's time exactly;
// - real-time clocks (system_clock, CLOCK_REALTIME, gettimeofday, time, the system file time):
//   2024-01-01 00:00:00 UTC plus the host's time;
// - every other clock (process and thread CPU time, for instance) stays real.
//
// A library that reads time through none of these imports (a clock linked into it, a raw system
// call) cannot be driven: drive() answers false with the notice for the host's user, and the library
// keeps the wall clock.
#pragma once

#include <string>
#include <vector>

#include "ClockImports.h"

namespace ffglhost {

class PluginClock {
public:
    static constexpr const char* undrivableNotice =
        "this plugin reads a clock the host cannot drive; its frames follow the wall clock";

    PluginClock() = default;
    // Undoes the rebinding.
    ~PluginClock();

    PluginClock(PluginClock&& other) noexcept;
    PluginClock& operator=(PluginClock&& other) noexcept;
    PluginClock(const PluginClock&) = delete;
    PluginClock& operator=(const PluginClock&) = delete;

    // Puts the library behind a dlopen / LoadLibrary handle on the host's time, after undoing
    // whatever this object drove before. The library stays loaded until undo(), whatever its
    // owner unloads. Several PluginClocks may drive one library: its imports go back to the real
    // clocks when the last of them lets go. False when no clock import could be rebound;
    // notice() then says so in words.
    bool drive(void* libraryHandle);
    void undo();
    bool driving() const { return held != nullptr; }

    // The clock imports rebound by the last drive(), by symbol name as the library imports them.
    const std::vector<std::string>& drivenImports() const { return importNames; }
    // Empty, or why the last drive() answered false.
    const std::string& notice() const { return lastNotice; }

    // The host's time in seconds, kept to the nanosecond and shared by every driven library. Any finite value
    // within a billion seconds either way is answered as it is, backwards steps included; anything else is
    // refused (false) and the time stays.
    static bool setSeconds(double seconds);
    static double seconds();

private:
    void* held = nullptr;
    std::vector<clockimports::ClockImport> imports;
    std::vector<std::string> importNames;
    std::string lastNotice;
};

}  // namespace ffglhost
