// A contact sheet: tiles of equal size on a grid, each with a caption strip below it.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace render {

struct SheetLayout {
    int columns = 1;
    int rows = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int width = 0;  // of the whole sheet
    int height = 0;

    static constexpr int gap = 4;
    static constexpr int captionHeight = 12;

    // Top-left corner of tile i (row-major).
    int tileX(int i) const { return gap + (i % columns) * (tileWidth + gap); }
    int tileY(int i) const { return gap + (i / columns) * (tileHeight + captionHeight + gap); }
};

// A grid of columns x rows, or for rows of 0 a near-square grid of count tiles that is wider than tall.
SheetLayout sheetLayout(int count, int columns, int rows, int tileWidth, int tileHeight);

// Draws tiles (each tileWidth x tileHeight) and their captions into sheet, resized to the layout.
// Captions are cut to what fits under a tile.
void composeSheet(const SheetLayout& layout, const std::vector<const Image*>& tiles,
                  const std::vector<std::string>& captions, Image& sheet);

}  // namespace render
