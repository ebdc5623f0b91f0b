#include "AllocCounter.h"

#include "GlInterposer.h"

#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Only the thread that starts counting is counted: the driver's worker threads are not the plugin.
thread_local bool counting = false;
AllocationCounts counts;

void* allocate(std::size_t size) {
    if (counting) ++(glTiming.insideGl ? counts.insideGl : counts.outsideGl);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting) ++(glTiming.insideGl ? counts.insideGl : counts.outsideGl);
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void startCountingAllocations() {
    counts = AllocationCounts{};
    counting = true;
}

AllocationCounts stopCountingAllocations() {
    counting = false;
    return counts;
}

}  // namespace bench

void* operator new(std::size_t size) {
    return bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return bench::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench::allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
