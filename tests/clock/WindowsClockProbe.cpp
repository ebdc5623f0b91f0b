// The system's counters, tick counts and file times, as a Windows DLL imports them; with
// ClockProbe.cpp, whose std::chrono and clock_gettime the mingw runtime linked in reads through
// the same imports.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>

#include "ProbeExport.h"

namespace {

int64_t fileTimeSteps(const FILETIME& t) {
    return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

PROBE_EXPORT int64_t probeCounter() {
    LARGE_INTEGER value{};
    return QueryPerformanceCounter(&value) ? value.QuadPart : -1;
}

PROBE_EXPORT int64_t probeFrequency() {
    LARGE_INTEGER value{};
    return QueryPerformanceFrequency(&value) ? value.QuadPart : -1;
}

PROBE_EXPORT int64_t probeTickCount() {
    return GetTickCount();
}

PROBE_EXPORT int64_t probeTickCount64() {
    return int64_t(GetTickCount64());
}

PROBE_EXPORT int64_t probeTimeGetTime() {
    return timeGetTime();
}

PROBE_EXPORT int64_t probeFileTime() {
    FILETIME t{};
    GetSystemTimeAsFileTime(&t);
    return fileTimeSteps(t);
}

PROBE_EXPORT int64_t probePreciseFileTime() {
    FILETIME t{};
    GetSystemTimePreciseAsFileTime(&t);
    return fileTimeSteps(t);
}
