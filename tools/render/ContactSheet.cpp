/*
 * Lays out equally sized tiles in a grid with a caption strip under each, and composes them into
 * one sheet image. sheetLayout fixes the grid and the sheet size. composeSheet then fills the
 * background, copies each tile row by row into its slot and draws its caption with stb_easy_font,
 * clipped to the tile's width.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace render {

namespace {

constexpr uint8_t background[4] = {24, 24, 28, 255};
constexpr uint8_t captionColor[4] = {220, 220, 220, 255};

// Clips the half-open box [x0, x1) by [y0, y1) to the image, so a box partly or wholly outside
// draws only its visible part, or nothing.
void fillRect(Image& image, int x0, int y0, int x1, int y1, const uint8_t color[4]) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width);
    y1 = std::min(y1, image.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::memcpy(image.pixel(x, y), color, 4);
        }
    }
}

// stb_easy_font emits axis-aligned quads; filling each quad's box rasterises the text.
void drawText(Image& image, int x, int y, int maxWidth, const std::string& text) {
    std::string fitted = text;
    // Characters are dropped from the end until the text fits in maxWidth pixels; if not even one
    // fits, nothing is drawn.
    while (!fitted.empty() && stb_easy_font_width(const_cast<char*>(fitted.c_str())) > maxWidth) {
        fitted.pop_back();
    }
    if (fitted.empty()) {
        return;
    }
    // At 64 bytes per quad, this buffer has room for 1024 quads.
    static char vertices[64 * 1024];
    int quads = stb_easy_font_print(static_cast<float>(x), static_cast<float>(y),
                                    const_cast<char*>(fitted.c_str()), nullptr, vertices, sizeof vertices);
    for (int q = 0; q < quads; ++q) {
        const char* quad = vertices + q * 64;  // 4 vertices of x, y, z floats and 4 colour bytes
        float x0, y0, x1, y1;
        std::memcpy(&x0, quad, 4);
        std::memcpy(&y0, quad + 4, 4);
        // Vertex 0 is the top-left corner and vertex 2, 32 bytes in, is the bottom-right corner.
        std::memcpy(&x1, quad + 32, 4);
        std::memcpy(&y1, quad + 36, 4);
        fillRect(image, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                 static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)), captionColor);
    }
}

}  // namespace

SheetLayout sheetLayout(int count, int columns, int rows, int tileWidth, int tileHeight) {
    if (count < 1 || tileWidth < 1 || tileHeight < 1) {
        throw std::runtime_error("a contact sheet needs tiles");
    }
    SheetLayout l;
    if (rows > 0 && columns > 0) {
        l.columns = columns;
        l.rows = rows;
    } else {
        // Unless both rows and columns are above zero, rows is floor(sqrt(count)) and columns is
        // rounded up, so 10 tiles give 3 rows of 4.
        l.rows = std::max(1, static_cast<int>(std::floor(std::sqrt(static_cast<double>(count)))));
        l.columns = (count + l.rows - 1) / l.rows;
    }
    l.tileWidth = tileWidth;
    l.tileHeight = tileHeight;
    // A gap comes before the first column and row and after each one, and every row also reserves
    // captionHeight below its tile.
    l.width = SheetLayout::gap + l.columns * (tileWidth + SheetLayout::gap);
    l.height = SheetLayout::gap + l.rows * (tileHeight + SheetLayout::captionHeight + SheetLayout::gap);
    return l;
}

void composeSheet(const SheetLayout& layout, const std::vector<const Image*>& tiles,
                  const std::vector<std::string>& captions, Image& sheet) {
    if (sheet.width != layout.width || sheet.height != layout.height) {
        sheet.resize(layout.width, layout.height);
    }
    fillRect(sheet, 0, 0, sheet.width, sheet.height, background);
    // Tiles beyond the grid's capacity are ignored, and a tile whose size differs from the layout
    // throws.
    for (size_t i = 0; i < tiles.size() && static_cast<int>(i) < layout.columns * layout.rows; ++i) {
        const Image& tile = *tiles[i];
        if (tile.width != layout.tileWidth || tile.height != layout.tileHeight) {
            throw std::runtime_error("a contact sheet tile has the wrong size");
        }
        int x = layout.tileX(static_cast<int>(i));
        int y = layout.tileY(static_cast<int>(i));
        for (int row = 0; row < tile.height; ++row) {
            std::memcpy(sheet.pixel(x, y + row), tile.pixel(0, row), static_cast<size_t>(tile.width) * 4);
        }
        if (i < captions.size()) {
            // The caption starts one pixel in from the tile's left edge and two below it, and is
            // at most two pixels narrower than the tile.
            drawText(sheet, x + 1, y + tile.height + 2, tile.width - 2, captions[i]);
        }
    }
}

}  // namespace render
