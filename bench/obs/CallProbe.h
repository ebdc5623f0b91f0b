// Measures one call on this thread: its wall time, the thread's CPU time, the time inside the GL calls
// that reach the GL interposer, and the allocations outside GL. Kept apart from libobs's headers,
// whose SIMDe stand-ins for the SSE intrinsics clash with the compiler's own that the clock reads.
#pragma once

#include "RenderMeter.h"

namespace obsbench {

// Points the GL interposer at the driver; false when it cannot reach every entry point.
bool installGlProbe();

class CallProbe {
public:
    CallProbe();
    // Adds what happened since construction to the cost.
    void addTo(RenderCost& cost);
};

}  // namespace obsbench
