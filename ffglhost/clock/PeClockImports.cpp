// The clock imports of a loaded DLL, read from its import directory: each imported function's name
// sits beside the import address table entry through which the DLL calls it.
#include <windows.h>

#include <cstdint>

#include "ClockImports.h"
#include "DrivenClocks.h"

namespace ffglhost::clockimports {

namespace {

const IMAGE_NT_HEADERS* headersOf(const uint8_t* base) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return nullptr;
    }
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (headers->Signature != IMAGE_NT_SIGNATURE ||
        headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        return nullptr;
    }
    return headers;
}

}  // namespace

void* holdLibrary(void* handle) {
    // A module handle is the module's base address; taking the module by an address inside it
    // counts one more reference.
    HMODULE held = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(handle), &held) ||
        held != static_cast<HMODULE>(handle)) {
        if (held != nullptr) {
            FreeLibrary(held);
        }
        return nullptr;
    }
    // The program itself is the host, whose clocks are never driven.
    if (held == GetModuleHandleW(nullptr)) {
        FreeLibrary(held);
        return nullptr;
    }
    return held;
}

void releaseLibrary(void* held) {
    FreeLibrary(static_cast<HMODULE>(held));
}

std::vector<ClockImport> findClockImports(void* held) {
    std::vector<ClockImport> imports;
    const auto* base = static_cast<const uint8_t*>(held);
    const IMAGE_NT_HEADERS* headers = headersOf(base);
    if (headers == nullptr) {
        return imports;
    }
    const IMAGE_DATA_DIRECTORY& directory =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return imports;
    }
    for (const auto* module =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         module->Name != 0; ++module) {
        // Without the name table only addresses are left, and nothing tells which are clocks.
        if (module->OriginalFirstThunk == 0) {
            continue;
        }
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(const_cast<uint8_t*>(base) + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (const DrivenClock* clock = findDrivenClock(reinterpret_cast<const char*>(byName->Name))) {
                imports.push_back(ClockImport{clock->symbol, reinterpret_cast<void**>(&slots->u1.Function),
                                              clock->function, clock->readsTime});
            }
        }
    }
    return imports;
}

bool writeSlot(void** slot, void* value) {
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &previous)) {
        return false;
    }
    InterlockedExchangePointer(slot, value);
    DWORD ignored = 0;
    // The write has happened whatever this answers, and the caller has to know that it did.
    VirtualProtect(slot, sizeof(void*), previous, &ignored);
    return true;
}

}  // namespace ffglhost::clockimports
