// What each system supplies to PluginClock: the stand-ins for its clock functions, the slots through
// which a loaded library calls them, and a safe way to rewrite such a slot.
#pragma once

#include <string>
#include <vector>

namespace ffglhost::clockimports {

// One import slot of a library (a GOT entry, an import address table entry) that calls a clock.
struct ClockImport {
    std::string symbol;
    void** slot;
    void* replacement;
    // Imports that only lead to a clock (a lookup by name) are rebound, but alone they do not drive
    // the library's time.
    bool readsTime;
};

// Takes a reference of its own on the library behind a loader handle, so that the library cannot
// be unloaded while its slots are rewritten. Null when the handle names no loaded library.
void* holdLibrary(void* handle);
void releaseLibrary(void* held);

// Every slot of the held library that imports one of the clock functions this system drives.
std::vector<ClockImport> findClockImports(void* held);

// Writes the slot, lifting the page's write protection only while writing and putting the
// protection it had back. False when the page cannot be made writable.
bool writeSlot(void** slot, void* value);

}  // namespace ffglhost::clockimports
