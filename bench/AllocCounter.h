// Heap allocations through operator new, counted while counting is on. The executable replaces the
// global operator new; the plugin, loaded with dlopen, binds its calls to the executable's exported one,
// so its allocations are seen too (the run checks that at instantiation). On the measuring thread,
// allocations made inside a GL call are the driver's and are counted apart. A filter that hands its
// frames to a thread of its own is measured with every thread counted: the other threads' allocations
// are counted apart again, the driver's among them (it allocates with malloc, which is not seen).
#pragma once

#include <cstdint>

namespace bench {

struct AllocationCounts {
    uint64_t outsideGl = 0;
    uint64_t insideGl = 0;
    uint64_t otherThreads = 0;
};

enum class CountedThreads { Measuring, Every };

void startCountingAllocations(CountedThreads threads = CountedThreads::Measuring);
AllocationCounts stopCountingAllocations();

}  // namespace bench
