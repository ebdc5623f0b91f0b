// A picture as it travels through the render command: 8-bit RGBA, top row first, no row padding, and
// colour premultiplied by alpha as FFGL hosts hand pictures to plugins and read them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    void resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    uint8_t* pixel(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// In place, between straight and premultiplied alpha.
void premultiply(Image& image);
void unpremultiply(Image& image);

}  // namespace render
