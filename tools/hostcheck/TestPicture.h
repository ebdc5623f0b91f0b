// The input picture of ffgl-hostcheck: the same pixels on every system, made from integers only, with
// what an effect reacts to (warm and cold colours, bright and dark areas, edges) and, from frame to
// frame, movement.
#pragma once

#include <cstdint>
#include <vector>

namespace hostcheck {

// width * height opaque RGBA8 pixels, rows from the bottom up (GL order), into pixels (resized to
// fit): red rises to the right, green upwards, a blue checkerboard of 8-pixel squares, and an orange
// disc that starts in the middle in frame 0 and swings sideways by one pixel per frame, a quarter of
// the width either way.
void drawTestPicture(uint32_t width, uint32_t height, uint32_t frame, std::vector<uint8_t>& pixels);

}  // namespace hostcheck
