#include "AllocCounter.h"

#include <atomic>

#include "CountingNew.h"
#include "GlInterposer.h"

namespace bench {
namespace {

// The driver's worker threads are not the plugin: only the thread that starts counting is counted,
// unless every thread is asked for.
thread_local bool counting = false;
std::atomic<bool> countingElsewhere{false};
AllocationCounts counts;
std::atomic<uint64_t> elsewhere{0};

void countAllocation() {
    if (counting) {
        ++(glTiming.insideGl ? counts.insideGl : counts.outsideGl);
    } else if (countingElsewhere.load(std::memory_order_relaxed)) {
        elsewhere.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

void startCountingAllocations(CountedThreads threads) {
    counts = AllocationCounts{};
    elsewhere.store(0, std::memory_order_relaxed);
    countingElsewhere.store(threads == CountedThreads::Every, std::memory_order_relaxed);
    counting = true;
    vexlo::test::observeAllocations(countAllocation);
}

AllocationCounts stopCountingAllocations() {
    counting = false;
    countingElsewhere.store(false, std::memory_order_relaxed);
    vexlo::test::observeAllocations(nullptr);
    AllocationCounts result = counts;
    result.otherThreads = elsewhere.load(std::memory_order_relaxed);
    return result;
}

}  // namespace bench
