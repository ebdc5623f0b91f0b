#include "AllocCounter.h"

#include "CountingNew.h"
#include "GlInterposer.h"

namespace bench {
namespace {

// Only the thread that starts counting is counted: the driver's worker threads are not the plugin.
thread_local bool counting = false;
AllocationCounts counts;

void countAllocation() {
    if (counting) ++(glTiming.insideGl ? counts.insideGl : counts.outsideGl);
}

}  // namespace

void startCountingAllocations() {
    counts = AllocationCounts{};
    counting = true;
    vexlo::test::observeAllocations(countAllocation);
}

AllocationCounts stopCountingAllocations() {
    counting = false;
    vexlo::test::observeAllocations(nullptr);
    return counts;
}

}  // namespace bench
