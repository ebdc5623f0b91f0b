// Heap allocations through operator new, counted on the measuring thread while counting is on. The
// executable replaces the global operator new; the plugin, loaded with dlopen, binds its calls to the
// executable's exported one, so its allocations are seen too (the run checks that at instantiation).
// Allocations made inside a GL call are the driver's and are counted apart.
#pragma once

#include <cstdint>

namespace bench {

struct AllocationCounts {
    uint64_t outsideGl = 0;
    uint64_t insideGl = 0;
};

void startCountingAllocations();
AllocationCounts stopCountingAllocations();

}  // namespace bench
