// Grid sizing on its own, exactly: the pixel tests see cell edges, but a grid one cell too wide on
// both sides would look the same to them.
#include <gtest/gtest.h>

#include <limits>

#include "CellGrid.h"

namespace emberplate {
namespace {

TEST(CellGridTest, SizesTheGridFromCellSizeAndViewport) {
    const struct {
        const char* name;
        float cellSize, width, height;
        float cell;
        int32_t cellsX, cellsY;
    } cases[] = {
        {"hd at 14", 14.0f, 1920.0f, 1080.0f, 14.0f, 138, 78},
        {"hd at 3: at most 512 across", 3.0f, 1920.0f, 1080.0f, 3.75f, 512, 288},
        {"portrait hd at 3", 3.0f, 1080.0f, 1920.0f, 3.75f, 288, 512},
        {"exact fit", 16.0f, 64.0f, 64.0f, 16.0f, 4, 4},
        {"one pixel: at least 2 by 2", 14.0f, 1.0f, 1.0f, 14.0f, 2, 2},
        {"below 3 counts as 3", 1.0f, 64.0f, 30.0f, 3.0f, 22, 10},
        {"not a number counts as 3", std::numeric_limits<float>::quiet_NaN(), 30.0f, 30.0f, 3.0f, 10, 10},
        {"4k at 3", 3.0f, 3840.0f, 2160.0f, 7.5f, 512, 288},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellGrid grid = cellGridFor(c.cellSize, c.width, c.height);
        EXPECT_FLOAT_EQ(grid.cell, c.cell);
        EXPECT_EQ(grid.width, c.cellsX);
        EXPECT_EQ(grid.height, c.cellsY);
    }
}

}  // namespace
}  // namespace emberplate
