/*
 * Opens a probe library with dlopen and calls its exported readings by name through dlsym; a
 * missing library or symbol fails the current test. Page checks re-read /proc/self/maps on every
 * call. relroPages gets the handle's link_map and walks every loaded object's program headers to
 * find the same object's PT_GNU_RELRO segment.
 */
#include "ProbeLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace clocktest {

namespace {

struct MapLine {
    uintptr_t start = 0;
    uintptr_t end = 0;
    std::string permissions;
    std::string path;
};

std::vector<MapLine> readMaps() {
    std::vector<MapLine> lines;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        MapLine entry;
        char dash = 0;
        std::string offset;
        std::string device;
        std::string inode;
        // Each line is "start-end perms offset device inode path"; the addresses are hex, and the
        // other fields stay strings.
        fields >> std::hex >> entry.start >> dash >> entry.end >> entry.permissions >> offset >> device >>
            inode;
        // The path is the rest of the line after whitespace, so it is empty for anonymous
        // mappings.
        std::getline(fields >> std::ws, entry.path);
        lines.push_back(entry);
    }
    return lines;
}

struct RelroSearch {
    const link_map* map;
    ProbeLibrary::Range pages;
};

// Callback for dl_iterate_phdr: returning 0 moves on to the next object, and returning 1 stops the
// walk once the object is found.
int findRelro(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<RelroSearch*>(data);
    if (info->dlpi_addr != search->map->l_addr || std::strcmp(info->dlpi_name, search->map->l_name) != 0) {
        return 0;
    }
    const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO) {
            const uintptr_t start = info->dlpi_addr + header.p_vaddr;
            search->pages.start = start & ~(pageSize - 1);
            // Both ends round down, so only whole pages count. With 4096-byte pages, start 0x1e10
            // and size 0x1f0 give [0x1000, 0x2000), while size 0x100 gives an empty range.
            search->pages.end = (start + header.p_memsz) & ~(pageSize - 1);
        }
    }
    return 1;
}

}  // namespace

ProbeLibrary::ProbeLibrary(const std::string& path, int mode)
    : file(path), library(dlopen(path.c_str(), mode)) {
    // EXPECT, not ASSERT: the test goes on with a null handle.
    EXPECT_NE(library, nullptr) << dlerror();
}

ProbeLibrary::~ProbeLibrary() {
    close();
}

void ProbeLibrary::close() {
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
}

template <typename F>
F ProbeLibrary::function(const char* name) const {
    // A null handle yields a null symbol, which fails the test under the symbol's name.
    void* symbol = library != nullptr ? dlsym(library, name) : nullptr;
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F>(symbol);
}

using Reading = int64_t (*)();

int64_t ProbeLibrary::steadyNow() const {
    return function<Reading>("probeSteadyNow")();
}

int64_t ProbeLibrary::systemNow() const {
    return function<Reading>("probeSystemNow")();
}

int64_t ProbeLibrary::clockGettime(int clock) const {
    return function<int64_t (*)(int)>("probeClockGettime")(clock);
}

int64_t ProbeLibrary::gettimeofday() const {
    return function<Reading>("probeGettimeofday")();
}

int64_t ProbeLibrary::time() const {
    return function<Reading>("probeTime")();
}

int64_t ProbeLibrary::timespecGet() const {
    return function<Reading>("probeTimespecGet")();
}

std::vector<std::string> ProbeLibrary::mappings() const {
    std::vector<std::string> out;
    char resolved[PATH_MAX];
    // Resolves links because maps lists the resolved file; the given path is used when resolving
    // fails.
    const std::string real = realpath(file.c_str(), resolved) != nullptr ? resolved : file;
    for (const auto& line : readMaps()) {
        if (line.path == real) {
            std::ostringstream text;
            text << std::hex << line.start << '-' << line.end << ' ' << line.permissions;
            out.push_back(text.str());
        }
    }
    return out;
}

ProbeLibrary::Range ProbeLibrary::relroPages() const {
    link_map* map = nullptr;
    // An unopened handle or a failed dlinfo gives the empty range.
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0) {
        return {};
    }
    RelroSearch search{map, {}};
    dl_iterate_phdr(&findRelro, &search);
    return search.pages;
}

std::string protectionAt(uintptr_t address) {
    for (const auto& line : readMaps()) {
        if (address >= line.start && address < line.end) {
            return line.permissions;
        }
    }
    return {};
}

bool isLoaded(const std::string& path) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded; that extra reference is
    // dropped at once.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

}  // namespace clocktest
