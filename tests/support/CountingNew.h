// A replacement of the global operator new and delete that reports each allocation to an observer.
// Compile CountingNew.cpp into the EXECUTABLE itself: a plugin loaded with dlopen then binds its
// operator new to the executable's exported one, so the plugin's allocations are seen as well.
#pragma once

namespace vexlo::test {

// Called on every allocation through the global operator new, on whichever thread makes it. Keep it
// small: it must not allocate.
using AllocationObserver = void (*)();

// Installs the observer; nullptr removes it.
void observeAllocations(AllocationObserver observer);

}  // namespace vexlo::test
