// Pictures change row order at the GL boundary: GL textures and read-backs hold the bottom row first,
// video frames and image files the top row first.
#pragma once

#include <cstddef>

namespace ffglhost {

// Copies rows rows of rowBytes bytes each from from to to, the last row first. The two must not
// overlap. Allocates nothing, so the frame path may call it.
void copyRowsFlipped(const void* from, void* to, size_t rowBytes, size_t rows);

}  // namespace ffglhost
