/*
 * Replaces the plain, array, nothrow and aligned forms of global operator new with versions that
 * call the installed observer once and then take memory from malloc or aligned_alloc. Because of
 * that, every delete form here hands the block back with plain free. The observer is an atomic
 * function pointer read with relaxed order, so observeAllocations can swap it while other threads
 * allocate without any lock.
 */
#include "CountingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vexlo::test {
namespace {

// Constant-initialised, so allocations made before main already read it safely.
std::atomic<AllocationObserver> observer{nullptr};

void observe() {
    // The pointer is loaded once into a local, so a removal racing with this call cannot turn the
    // check and the call into a null call.
    if (const AllocationObserver current = observer.load(std::memory_order_relaxed)) current();
}

void* allocate(std::size_t size) {
    observe();
    // A zero-byte request asks malloc for 1 byte, so new of size 0 still yields a distinct
    // non-null pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    observe();
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: size 10 with alignment 16
    // gives (10+15)/16*16 = 16. Size 0 gives 0, so the next line asks for one alignment unit
    // instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void observeAllocations(AllocationObserver next) {
    observer.store(next, std::memory_order_relaxed);
}

}  // namespace vexlo::test

void* operator new(std::size_t size) {
    return vexlo::test::allocate(size);
}
void* operator new[](std::size_t size) {
    return vexlo::test::allocate(size);
}
// The nothrow forms turn the bad_alloc from allocate into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vexlo::test::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vexlo::test::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return vexlo::test::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return vexlo::test::allocateAligned(size, alignment);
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
