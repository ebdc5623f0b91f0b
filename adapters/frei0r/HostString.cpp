#include "HostString.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace frei0r {

namespace {

constexpr size_t MaxLength = 65536;

bool readMemory(uintptr_t address, void* buffer, size_t size) {
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(size);
}

// Reads up to each page end at a time, so that a string near the end of a mapping reads whole.
bool readTerminated(uintptr_t address, std::string& out) {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    std::string text;
    char chunk[512];
    while (text.size() < MaxLength) {
        const size_t size = std::min<size_t>(sizeof(chunk), page - address % page);
        if (!readMemory(address, chunk, size)) {
            return false;
        }
        const void* end = std::memchr(chunk, '\0', size);
        if (end != nullptr) {
            text.append(chunk, static_cast<const char*>(end) - chunk);
            out = std::move(text);
            return true;
        }
        text.append(chunk, size);
        address += size;
    }
    return false;
}

bool plausiblePointer(uintptr_t value) {
    // User-space addresses on 64-bit Linux stay below 2^47, and the first page is never mapped.
    return value >= 4096 && (sizeof(uintptr_t) < 8 || value < (uintptr_t(1) << 47));
}

}  // namespace

bool readHostString(const void* param, std::string& out) {
    if (param == nullptr) {
        return false;
    }
    uintptr_t pointed = 0;
    if (!readMemory(reinterpret_cast<uintptr_t>(param), &pointed, sizeof(pointed))) {
        // Fewer than eight readable bytes: only the chars themselves can be meant.
        return readTerminated(reinterpret_cast<uintptr_t>(param), out);
    }
    if (pointed == 0) {
        out.clear();
        return true;
    }
    if (plausiblePointer(pointed) && readTerminated(pointed, out)) {
        return true;
    }
    return readTerminated(reinterpret_cast<uintptr_t>(param), out);
}

}  // namespace frei0r
