// The stand-ins for one system's clock functions, by the symbol name a library imports them under.
#pragma once

#include <vector>

namespace ffglhost::clockimports {

struct DrivenClock {
    const char* symbol;
    void* function;
    // False for an import that only leads to a clock (a lookup by name).
    bool readsTime;
};

const std::vector<DrivenClock>& drivenClocks();

// A stand-in's address as the slots hold it.
template <typename F>
void* functionAddress(F* function) {
    return reinterpret_cast<void*>(function);
}

// The stand-in for the named import, or null when it is no clock this system drives.
const DrivenClock* findDrivenClock(const char* symbol);

}  // namespace ffglhost::clockimports
