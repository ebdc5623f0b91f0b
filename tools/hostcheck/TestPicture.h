// The input picture of ffgl-hostcheck: the same pixels on every system, made from integers only, with
// what an effect reacts to (warm and cold colours, bright and dark areas, edges).
#pragma once

#include <cstdint>
#include <vector>

namespace hostcheck {

// width * height opaque RGBA8 pixels, rows from the bottom up (GL order): red rises to the right,
// green upwards, a blue checkerboard of 8-pixel squares, and an orange disc in the middle.
std::vector<uint8_t> testPicture(uint32_t width, uint32_t height);

}  // namespace hostcheck
