// A DLL that imports no clock: it looks the system's counter up by name in ntdll at every call, past
// every import the host could rebind.
#include <windows.h>

#include <cstdint>

extern "C" __declspec(dllexport) int64_t probeRawCounter() {
    using QueryCounter = LONG(WINAPI*)(LARGE_INTEGER*, LARGE_INTEGER*);
    const auto query = reinterpret_cast<QueryCounter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryPerformanceCounter")));
    LARGE_INTEGER value{};
    return query != nullptr && query(&value, nullptr) == 0 ? value.QuadPart : -1;
}
