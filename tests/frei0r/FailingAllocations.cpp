/*
 * Replaces the global operator new and delete for the whole test program with malloc and free
 * behind one shared size threshold. failAllocationsFrom sets the threshold and allowAllocations
 * resets it to SIZE_MAX. A request at or above the threshold fails: the nothrow forms return null
 * and the others throw std::bad_alloc. Every delete form frees with std::free, matching the malloc
 * behind every new.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vexlo::test {

namespace {

// SIZE_MAX lets every request through, since only a request of exactly SIZE_MAX bytes would reach
// it.
std::atomic<std::size_t> failingFrom{SIZE_MAX};

void* allocate(std::size_t bytes) {
    if (bytes >= failingFrom.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    // A zero-byte request asks malloc for one byte, so new of zero bytes still gets a non-null
    // pointer unless the threshold is 0.
    return std::malloc(bytes != 0 ? bytes : 1);
}

void* allocateOrThrow(std::size_t bytes) {
    void* memory = allocate(bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

void failAllocationsFrom(std::size_t bytes) {
    failingFrom = bytes;
}

void allowAllocations() {
    failingFrom = SIZE_MAX;
}

}  // namespace vexlo::test

// Every form that a sanitizer runtime would otherwise answer itself, so that what is allocated here is
// also freed here.
void* operator new(std::size_t bytes) {
    return vexlo::test::allocateOrThrow(bytes);
}
void* operator new[](std::size_t bytes) {
    return vexlo::test::allocateOrThrow(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return vexlo::test::allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return vexlo::test::allocate(bytes);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
