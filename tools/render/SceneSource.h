// The built-in test scene: warm shapes that drift, rise and pulse over a dark, slightly cool ground,
// so that heat, rising flames and motion all show at once without any input file.
#pragma once

#include "Image.h"

namespace render {

// Draws the scene at time seconds into frame (resized to width x height when needed).
void drawScene(double seconds, int width, int height, Image& frame);

}  // namespace render
