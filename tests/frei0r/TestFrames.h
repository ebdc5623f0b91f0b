// Frames as frei0r hosts hand them over (RGBA8888, top row first) and the comparisons the filter's
// tests make of them.
#pragma once

#include <cstdint>
#include <vector>

namespace vexlo::test {

using Frame = std::vector<uint32_t>;

// A picture whose every part differs: warm at the top left, cold at the bottom right, stripes across.
Frame makePicture(uint32_t width, uint32_t height);
// Rows in the other order: GL's bottom-up rows against the host's top-down ones.
Frame flipped(const Frame& frame, uint32_t width, uint32_t height);
// The largest difference of one channel of one pixel; 255 when the sizes differ.
int maxChannelDifference(const Frame& a, const Frame& b);
// The share of pixels that differ in any channel.
double changedShare(const Frame& a, const Frame& b);

}  // namespace vexlo::test
