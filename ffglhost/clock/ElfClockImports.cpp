// The clock imports of a loaded ELF library, read from its dynamic section as the loader mapped it:
// the relocations that bind its PLT and GOT slots name the functions they call. Section headers
// play no part, so stripped libraries are read alike.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ClockImports.h"
#include "DrivenClocks.h"

namespace ffglhost::clockimports {

namespace {

#if defined(__x86_64__)
constexpr bool relocationsKnown = true;
constexpr uint32_t jumpSlot = R_X86_64_JUMP_SLOT;
constexpr uint32_t globalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr bool relocationsKnown = true;
constexpr uint32_t jumpSlot = R_AARCH64_JUMP_SLOT;
constexpr uint32_t globalData = R_AARCH64_GLOB_DAT;
#else
// Elsewhere no import is found, and every library is reported as one whose clock cannot be driven.
constexpr bool relocationsKnown = false;
constexpr uint32_t jumpSlot = 0;
constexpr uint32_t globalData = 0;
#endif

struct DynamicTables {
    const Elf64_Sym* symbols = nullptr;
    const char* strings = nullptr;
    uintptr_t stringsSize = 0;
    const Elf64_Rela* pltRelocations = nullptr;
    uintptr_t pltRelocationsSize = 0;
    bool pltIsRela = true;
    const Elf64_Rela* relocations = nullptr;
    uintptr_t relocationsSize = 0;
};

struct FoundObject {
    const link_map* map;
    const ElfW(Dyn) * dynamic;
};

// The loaded object's dynamic section, found among the program headers of the objects the loader
// reports: it must be the same object (load address and name) as the handle's link map.
int findDynamic(dl_phdr_info* info, size_t, void* data) {
    auto* found = static_cast<FoundObject*>(data);
    if (info->dlpi_addr != found->map->l_addr || info->dlpi_name == nullptr ||
        std::strcmp(info->dlpi_name, found->map->l_name) != 0) {
        return 0;
    }
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC) {
            found->dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
        }
    }
    return 1;
}

DynamicTables readDynamic(const ElfW(Dyn) * dynamic, uintptr_t base) {
    // glibc turns the address entries into run-time addresses in place, other loaders leave them as
    // offsets from the load address; an offset is always below the load address of a library.
    const auto address = [base](uintptr_t value) { return value < base ? value + base : value; };
    DynamicTables tables;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
            case DT_SYMTAB:
                tables.symbols = reinterpret_cast<const Elf64_Sym*>(address(entry->d_un.d_ptr));
                break;
            case DT_STRTAB:
                tables.strings = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
                break;
            case DT_STRSZ:
                tables.stringsSize = entry->d_un.d_val;
                break;
            case DT_JMPREL:
                tables.pltRelocations = reinterpret_cast<const Elf64_Rela*>(address(entry->d_un.d_ptr));
                break;
            case DT_PLTRELSZ:
                tables.pltRelocationsSize = entry->d_un.d_val;
                break;
            case DT_PLTREL:
                tables.pltIsRela = entry->d_un.d_val == DT_RELA;
                break;
            case DT_RELA:
                tables.relocations = reinterpret_cast<const Elf64_Rela*>(address(entry->d_un.d_ptr));
                break;
            case DT_RELASZ:
                tables.relocationsSize = entry->d_un.d_val;
                break;
            default:
                break;
        }
    }
    return tables;
}

void collect(const DynamicTables& tables, const Elf64_Rela* relocations, uintptr_t size, uintptr_t base,
             std::vector<ClockImport>& out) {
    if (relocations == nullptr) {
        return;
    }
    const size_t count = size / sizeof(Elf64_Rela);
    for (size_t i = 0; i < count; ++i) {
        const Elf64_Rela& relocation = relocations[i];
        const uint32_t type = ELF64_R_TYPE(relocation.r_info);
        const uint32_t symbol = ELF64_R_SYM(relocation.r_info);
        if ((type != jumpSlot && type != globalData) || symbol == 0) {
            continue;
        }
        const Elf64_Word nameOffset = tables.symbols[symbol].st_name;
        if (nameOffset >= tables.stringsSize) {
            continue;
        }
        const char* name = tables.strings + nameOffset;
        if (const DrivenClock* clock = findDrivenClock(name)) {
            out.push_back(ClockImport{clock->symbol, reinterpret_cast<void**>(base + relocation.r_offset),
                                      clock->function, clock->readsTime});
        }
    }
}

const link_map* linkMapOf(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) {
        return nullptr;
    }
    return map;
}

// The protection of the mapping that holds the address, from the kernel's own account.
bool protectionOf(uintptr_t address, int& protection) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::string permissions;
        if (!(fields >> std::hex >> start >> dash >> end >> permissions) || dash != '-') {
            continue;
        }
        if (address >= start && address < end && permissions.size() >= 3) {
            protection = (permissions[0] == 'r' ? PROT_READ : 0) | (permissions[1] == 'w' ? PROT_WRITE : 0) |
                         (permissions[2] == 'x' ? PROT_EXEC : 0);
            return true;
        }
    }
    return false;
}

}  // namespace

void* holdLibrary(void* handle) {
    const link_map* map = linkMapOf(handle);
    // The program itself has no name: its clocks are the host's own and are never driven.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') {
        return nullptr;
    }
    void* held = dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (held != nullptr && linkMapOf(held) != map) {
        dlclose(held);
        return nullptr;
    }
    return held;
}

void releaseLibrary(void* held) {
    dlclose(held);
}

std::vector<ClockImport> findClockImports(void* held) {
    std::vector<ClockImport> imports;
    const link_map* map = linkMapOf(held);
    if (!relocationsKnown || map == nullptr) {
        return imports;
    }
    FoundObject found{map, nullptr};
    dl_iterate_phdr(&findDynamic, &found);
    if (found.dynamic == nullptr) {
        return imports;
    }
    const DynamicTables tables = readDynamic(found.dynamic, map->l_addr);
    if (tables.symbols == nullptr || tables.strings == nullptr) {
        return imports;
    }
    if (tables.pltIsRela) {
        collect(tables, tables.pltRelocations, tables.pltRelocationsSize, map->l_addr, imports);
    }
    collect(tables, tables.relocations, tables.relocationsSize, map->l_addr, imports);
    return imports;
}

bool writeSlot(void** slot, void* value) {
    const auto address = reinterpret_cast<uintptr_t>(slot);
    int protection = 0;
    if (!protectionOf(address, protection)) {
        return false;
    }
    if ((protection & PROT_WRITE) != 0) {
        __atomic_store_n(slot, value, __ATOMIC_RELEASE);
        return true;
    }
    // A slot under RELRO: its page is writable only for the moment of the write. A slot never
    // straddles pages, being aligned to its size.
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    void* const page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (mprotect(page, pageSize, protection | PROT_WRITE) != 0) {
        return false;
    }
    __atomic_store_n(slot, value, __ATOMIC_RELEASE);
    // The write has happened whatever this answers, and the caller has to know that it did.
    mprotect(page, pageSize, protection);
    return true;
}

}  // namespace ffglhost::clockimports
