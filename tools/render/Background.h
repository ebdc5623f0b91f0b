// What the plugin's output is shown over. The plugin hands back premultiplied RGBA; a picture
// meant for looking at (or a format without alpha) needs it laid over something opaque, and a
// checkerboard makes the transparent parts visible as such.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"

namespace render {

struct Background {
    enum class Kind { None, Solid, Checker };
    Kind kind = Kind::None;
    uint8_t rgb[3] = {0, 0, 0};  // the colour of Solid

    bool active() const { return kind != Kind::None; }
};

// The checkerboard: squares of this side in pixels, light in the top-left one.
constexpr int checkerSquare = 8;
constexpr uint8_t checkerLight = 204;
constexpr uint8_t checkerDark = 153;

// "none", "black", "checker" or "#RRGGBB", ignoring case; false for anything else.
bool parseBackground(const std::string& text, Background& background);

// dst = src over the background (src + bg * (1 - alpha)), opaque; None counts as black, which is
// what a format without alpha shows of premultiplied colour. The checkerboard starts at the
// top-left corner of src, so every tile of a sheet shows the same pattern. dst is resized only when
// its size differs, so a caller that keeps it allocates once.
void composite(const Background& background, const Image& src, Image& dst);

}  // namespace render
