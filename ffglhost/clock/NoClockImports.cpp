// Systems whose libraries the host cannot rebind yet (macOS): no clock import is ever found, so
// every plugin is reported as one whose frames follow the wall clock.
#include "ClockImports.h"
#include "DrivenClocks.h"

namespace ffglhost::clockimports {

void* holdLibrary(void* handle) {
    return handle;
}

void releaseLibrary(void*) {}

std::vector<ClockImport> findClockImports(void*) {
    return {};
}

bool writeSlot(void**, void*) {
    return false;
}

const std::vector<DrivenClock>& drivenClocks() {
    static const std::vector<DrivenClock> none;
    return none;
}

}  // namespace ffglhost::clockimports
