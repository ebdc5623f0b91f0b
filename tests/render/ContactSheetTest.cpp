/*
 * Tests sheetLayout's choice of grid and its pixel size, and composeSheet's placing of tiles. The
 * width is gap + columns * (tile width + gap), and the height is gap + rows * (tile height +
 * captionHeight + gap). A tile lands at tileX/tileY with its caption in the band below it.
 */
#include <gtest/gtest.h>

#include "ContactSheet.h"

namespace render {
namespace {

TEST(ContactSheet, LayoutIsWiderThanTallOrAsAsked) {
    const struct {
        int count, columns, rows;
        int wantColumns, wantRows;
    } cases[] = {{8, 0, 0, 4, 2}, {3, 0, 0, 3, 1},  {4, 0, 0, 2, 2},
                 {1, 0, 0, 1, 1}, {24, 8, 3, 8, 3}, {6, 3, 2, 3, 2}};
    for (const auto& c : cases) {
        SheetLayout l = sheetLayout(c.count, c.columns, c.rows, 32, 20);
        EXPECT_EQ(l.columns, c.wantColumns) << c.count;
        EXPECT_EQ(l.rows, c.wantRows) << c.count;
        EXPECT_EQ(l.width, SheetLayout::gap + l.columns * (32 + SheetLayout::gap));
        EXPECT_EQ(l.height, SheetLayout::gap + l.rows * (20 + SheetLayout::captionHeight + SheetLayout::gap));
    }
    // Zero tiles are refused.
    EXPECT_THROW(sheetLayout(0, 0, 0, 32, 20), std::runtime_error);
}

TEST(ContactSheet, TilesLandInTheirCellsWithCaptionsBelow) {
    SheetLayout layout = sheetLayout(3, 0, 0, 40, 16);
    std::vector<Image> tiles(3);
    for (int i = 0; i < 3; ++i) {
        tiles[i].resize(40, 16);
        for (size_t p = 0; p < tiles[i].rgba.size(); p += 4) {
            // Red values 50, 100 and 150 tell the tiles apart.
            tiles[i].rgba[p] = static_cast<uint8_t>(50 * (i + 1));
            tiles[i].rgba[p + 3] = 255;
        }
    }
    Image sheet;
    composeSheet(layout, {&tiles[0], &tiles[1], &tiles[2]}, {"A", "B", "C"}, sheet);
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);
    for (int i = 0; i < 3; ++i) {
        const int x = layout.tileX(i), y = layout.tileY(i);
        EXPECT_EQ(sheet.pixel(x, y)[0], 50 * (i + 1));
        // (x + 39, y + 15) is the tile's last pixel; x + 40 is the first gap column.
        EXPECT_EQ(sheet.pixel(x + 39, y + 15)[0], 50 * (i + 1));
        EXPECT_NE(sheet.pixel(x + 40, y)[0], 50 * (i + 1));  // the gap
        int lit = 0;
        for (int cy = y + 16; cy < y + 16 + SheetLayout::captionHeight; ++cy)
            for (int cx = x; cx < x + 40; ++cx) lit += sheet.pixel(cx, cy)[0] > 150;
        EXPECT_GT(lit, 5) << "caption of tile " << i;
    }
    Image wrong;
    wrong.resize(8, 8);
    // An 8x8 tile does not match the layout's 40x16 cells.
    EXPECT_THROW(composeSheet(layout, {&wrong}, {}, sheet), std::runtime_error);
}

}  // namespace
}  // namespace render
