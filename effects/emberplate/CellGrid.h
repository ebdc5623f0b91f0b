// The grid of square cells for a viewport: the cell side and the number of cells each way.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace emberplate {

struct CellGrid {
    float cell;      // side in pixels
    int32_t width;   // cells across
    int32_t height;  // cells up
};

// Cells are at least 3 pixels and never more than 512 along the longer side, so the heat field stays
// small at any output size; the grid covers the viewport with whole cells, at least 2 each way.
inline CellGrid cellGridFor(float cellSize, float viewWidth, float viewHeight) {
    float c = cellSize > 3.0f ? cellSize : 3.0f;
    c = std::max(c, std::max(viewWidth, viewHeight) / 512.0f);
    const int32_t gw = std::max(2, static_cast<int32_t>(std::ceil(viewWidth / c)));
    const int32_t gh = std::max(2, static_cast<int32_t>(std::ceil(viewHeight / c)));
    return {c, gw, gh};
}

}  // namespace emberplate
