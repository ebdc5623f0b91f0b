#include "PluginClock.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "DrivenTime.h"

namespace ffglhost {

namespace {

// A slot shared by every PluginClock that drives its library: the first one keeps the real
// binding, the last one puts it back. Without the count, a second drive would take the stand-in
// for the real function, and the first undo would unbind a library that is still driven.
struct SlotUse {
    void* original;
    int users;
};

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<void**, SlotUse>& registry() {
    static std::map<void**, SlotUse> slots;
    return slots;
}

// Takes the slot for one more user; false when it had to be written and could not be.
bool bind(const clockimports::ClockImport& import) {
    auto& slots = registry();
    const auto found = slots.find(import.slot);
    if (found != slots.end()) {
        found->second.users += 1;
        return true;
    }
    void* const original = *import.slot;
    if (!clockimports::writeSlot(import.slot, import.replacement)) {
        return false;
    }
    slots.emplace(import.slot, SlotUse{original, 1});
    return true;
}

void unbind(const clockimports::ClockImport& import) {
    auto& slots = registry();
    const auto found = slots.find(import.slot);
    if (found == slots.end()) {
        return;
    }
    found->second.users -= 1;
    if (found->second.users == 0) {
        // Writing back a page that was writable a moment ago cannot fail short of the library
        // having gone, which the held reference prevents.
        clockimports::writeSlot(import.slot, found->second.original);
        slots.erase(found);
    }
}

}  // namespace

PluginClock::~PluginClock() {
    undo();
}

PluginClock::PluginClock(PluginClock&& other) noexcept
    : held(std::exchange(other.held, nullptr)),
      imports(std::move(other.imports)),
      importNames(std::move(other.importNames)),
      lastNotice(std::move(other.lastNotice)) {
    other.imports.clear();
    other.importNames.clear();
}

PluginClock& PluginClock::operator=(PluginClock&& other) noexcept {
    if (this != &other) {
        undo();
        held = std::exchange(other.held, nullptr);
        imports = std::move(other.imports);
        importNames = std::move(other.importNames);
        lastNotice = std::move(other.lastNotice);
        other.imports.clear();
        other.importNames.clear();
    }
    return *this;
}

bool PluginClock::drive(void* libraryHandle) {
    undo();
    lastNotice.clear();
    void* const library = libraryHandle != nullptr ? clockimports::holdLibrary(libraryHandle) : nullptr;
    if (library == nullptr) {
        lastNotice = "no loaded library to drive the clock of";
        return false;
    }
    std::vector<clockimports::ClockImport> bound;
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        for (const auto& import : clockimports::findClockImports(library)) {
            if (bind(import)) {
                bound.push_back(import);
            }
        }
        const bool readsDrivenTime = std::any_of(
            bound.begin(), bound.end(), [](const clockimports::ClockImport& i) { return i.readsTime; });
        if (!readsDrivenTime) {
            for (const auto& import : bound) {
                unbind(import);
            }
            bound.clear();
        }
    }
    if (bound.empty()) {
        clockimports::releaseLibrary(library);
        lastNotice = undrivableNotice;
        return false;
    }
    held = library;
    imports = std::move(bound);
    for (const auto& import : imports) {
        // A function may be bound through more than one slot (a PLT call and a taken address).
        if (std::find(importNames.begin(), importNames.end(), import.symbol) == importNames.end()) {
            importNames.push_back(import.symbol);
        }
    }
    return true;
}

void PluginClock::undo() {
    if (held == nullptr) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        for (const auto& import : imports) {
            unbind(import);
        }
    }
    clockimports::releaseLibrary(held);
    held = nullptr;
    imports.clear();
    importNames.clear();
}

bool PluginClock::setSeconds(double seconds) {
    return drivenTime::setSeconds(seconds);
}

double PluginClock::seconds() {
    return drivenTime::seconds();
}

}  // namespace ffglhost
