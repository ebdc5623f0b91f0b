// Memory that runs out on request. The test program replaces the global operator new; the filter
// and the driver's compiler use the shared C++ runtime, so their allocations come here too, and a
// test can make the filter's own allocations fail on its GL thread as they fail when memory runs out.
#pragma once

#include <cstddef>

namespace vexlo::test {

// From now on, every allocation of at least this many bytes throws std::bad_alloc; 0 fails them all.
void failAllocationsFrom(std::size_t bytes);
void allowAllocations();

}  // namespace vexlo::test
