// The stand-ins for the Windows clock functions that a DLL imports from the system: the performance
// counter, the tick counts and the system file time, which the mingw runtime's clock_gettime and
// std::chrono read, and the Microsoft C++ runtime's counter entry points.
#include <windows.h>

#include <cstring>

#include "DrivenClocks.h"
#include "DrivenTime.h"

namespace ffglhost::clockimports {

namespace {

using drivenTime::monotonicNanoseconds;
using drivenTime::nanosecondsPerSecond;
using drivenTime::realTimeNanoseconds;

// The driven counter counts nanoseconds, whatever the machine's counter runs at (10 MHz on most
// systems, other rates on some): the plugin's clocks then read exactly the host's time, as the same
// plugin built for Linux reads it, and a render's time steps are the same on every machine. At the
// machine's own rate a frame time such as 1/30 s would be rounded to whole counter ticks, so the same
// render would see slightly other steps on every system. The frequency is driven with the counter,
// so a library only ever sees the two together; only one that noted the real frequency before it was
// driven (while loading) would see its time run too fast.
constexpr int64_t counterFrequency = nanosecondsPerSecond;

BOOL WINAPI drivenQueryPerformanceCounter(LARGE_INTEGER* out) {
    out->QuadPart = monotonicNanoseconds();
    return TRUE;
}

BOOL WINAPI drivenQueryPerformanceFrequency(LARGE_INTEGER* out) {
    out->QuadPart = counterFrequency;
    return TRUE;
}

long long drivenQueryPerfCounter() {
    return monotonicNanoseconds();
}

long long drivenQueryPerfFrequency() {
    return counterFrequency;
}

ULONGLONG monotonicMilliseconds() {
    const auto split = drivenTime::split(monotonicNanoseconds());
    return ULONGLONG(split.seconds) * 1000 + ULONGLONG(split.nanoseconds / 1'000'000);
}

DWORD WINAPI drivenGetTickCount() {
    return DWORD(monotonicMilliseconds());
}

ULONGLONG WINAPI drivenGetTickCount64() {
    return monotonicMilliseconds();
}

DWORD WINAPI drivenTimeGetTime() {
    return DWORD(monotonicMilliseconds());
}

// File times count 100 ns steps from 1601-01-01, 11644473600 s before the Unix epoch.
constexpr int64_t fileTimeAtUnixEpoch = 116'444'736'000'000'000;

void WINAPI drivenGetSystemTimeAsFileTime(FILETIME* out) {
    const auto split = drivenTime::split(realTimeNanoseconds());
    const auto steps = uint64_t(fileTimeAtUnixEpoch + split.seconds * 10'000'000 + split.nanoseconds / 100);
    out->dwLowDateTime = DWORD(steps & 0xFFFFFFFFu);
    out->dwHighDateTime = DWORD(steps >> 32);
}

// The mingw runtime looks the precise file time up by name on first use rather than importing it,
// so the library's lookups by name are answered too: with the stand-in for a clock this file
// drives, with the real function for anything else.
FARPROC WINAPI drivenGetProcAddress(HMODULE module, LPCSTR name) {
    // Names below 64 K are ordinals, not text.
    if (reinterpret_cast<uintptr_t>(name) > 0xFFFF) {
        for (const auto& clock : drivenClocks()) {
            if (clock.readsTime && std::strcmp(clock.symbol, name) == 0) {
                return reinterpret_cast<FARPROC>(clock.function);
            }
        }
    }
    return GetProcAddress(module, name);
}

}  // namespace

const std::vector<DrivenClock>& drivenClocks() {
    static const std::vector<DrivenClock> clocks{
        {"QueryPerformanceCounter", functionAddress(&drivenQueryPerformanceCounter), true},
        {"QueryPerformanceFrequency", functionAddress(&drivenQueryPerformanceFrequency), true},
        {"_Query_perf_counter", functionAddress(&drivenQueryPerfCounter), true},
        {"_Query_perf_frequency", functionAddress(&drivenQueryPerfFrequency), true},
        {"GetTickCount", functionAddress(&drivenGetTickCount), true},
        {"GetTickCount64", functionAddress(&drivenGetTickCount64), true},
        {"timeGetTime", functionAddress(&drivenTimeGetTime), true},
        {"GetSystemTimeAsFileTime", functionAddress(&drivenGetSystemTimeAsFileTime), true},
        {"GetSystemTimePreciseAsFileTime", functionAddress(&drivenGetSystemTimeAsFileTime), true},
        {"GetProcAddress", functionAddress(&drivenGetProcAddress), false},
    };
    return clocks;
}

}  // namespace ffglhost::clockimports
