// Emptying the current context's GL error queue, so that the next glGetError speaks of what comes next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ffglhost {

// The errors taken, in the order GL answered them; a range, for a loop over them.
struct DrainedGlErrors {
    std::array<uint32_t, 8> codes{};
    size_t count = 0;

    const uint32_t* begin() const { return codes.data(); }
    const uint32_t* end() const { return codes.data() + count; }
    bool empty() const { return count == 0; }
};

// glGetError until it answers no error, at most 8 times, since a lost context answers an error for
// ever. Allocates nothing, so the frame path may call it.
DrainedGlErrors drainGlErrors();

}  // namespace ffglhost
