// A clock probe library opened with dlopen, its readings, and what the kernel and the loader say
// about its pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clocktest {

class ProbeLibrary {
public:
    // mode: RTLD_LAZY or RTLD_NOW. Fails the test when the library cannot be opened.
    ProbeLibrary(const std::string& path, int mode);
    ~ProbeLibrary();
    ProbeLibrary(const ProbeLibrary&) = delete;
    ProbeLibrary& operator=(const ProbeLibrary&) = delete;

    void* handle() const { return library; }
    const std::string& path() const { return file; }
    // Closes this handle now; the library goes only when nothing else holds it.
    void close();

    int64_t steadyNow() const;
    int64_t systemNow() const;
    int64_t clockGettime(int clock) const;  // nanoseconds
    int64_t gettimeofday() const;           // microseconds
    int64_t time() const;                   // seconds
    int64_t timespecGet() const;            // nanoseconds

    // /proc/self/maps lines of this library's file, in order.
    std::vector<std::string> mappings() const;
    // The pages the loader made read-only after relocation (PT_GNU_RELRO, rounded to whole pages
    // as the loader protects them); empty range when there are none.
    struct Range {
        uintptr_t start = 0;
        uintptr_t end = 0;
    };
    Range relroPages() const;

private:
    template <typename F>
    F function(const char* name) const;

    std::string file;
    void* library = nullptr;
};

// The protection flags ("r--p" and so on) of the mapping holding an address; empty when unmapped.
std::string protectionAt(uintptr_t address);

// Whether a library of this path is loaded in the process.
bool isLoaded(const std::string& path);

}  // namespace clocktest
