/*
 * Crops, transparency checks, a synthetic test picture, PNG reading and writing through stb, and a
 * per-pixel comparison with a readable summary, all on packed top-to-bottom RGBA rows of 4 bytes a
 * pixel. Pictures from loadPng, testPattern or crop can go straight into compare, whose
 * PictureDifference describe turns into text.
 */
#include "Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace obstest {

// The rectangle must lie inside this picture: x + w and y + h at most width and height, since each
// row is read through pixel() straight from rgba.
Picture Picture::crop(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const {
    Picture part;
    part.width = w;
    part.height = h;
    part.rgba.resize(size_t(w) * h * 4);
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* from = pixel(x, y + row);
        std::copy(from, from + size_t(w) * 4, &part.rgba[size_t(row) * w * 4]);
    }
    return part;
}

bool Picture::fullyTransparent() const {
    // Starts at index 3 and steps by 4, so only alpha bytes are read; an empty picture counts as
    // transparent.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 0) {
            return false;
        }
    }
    return true;
}

Picture testPattern(uint32_t width, uint32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &picture.rgba[(size_t(y) * width + x) * 4];
            // Red runs from 0 at the left to 255 at the right: with width 320, x = 319 gives 319 *
            // 255 / 319 = 255; a width of 1 divides by 1 instead of 0.
            p[0] = uint8_t(x * 255 / std::max(1u, width - 1));
            p[1] = uint8_t(y * 255 / std::max(1u, height - 1));
            // Blue wraps with a different step per axis, e.g. x = 2, y = 1 gives 27, so an offset
            // in either direction changes it.
            p[2] = uint8_t((x * 7 + y * 13) % 256);
            p[3] = 255;
        }
    }
    return picture;
}

Picture loadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA, so the size copied below
    // always holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        throw std::runtime_error(path + ": " + stbi_failure_reason());
    }
    Picture picture;
    picture.width = static_cast<uint32_t>(w);
    picture.height = static_cast<uint32_t>(h);
    picture.rgba.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return picture;
}

void savePng(const std::string& path, const Picture& picture) {
    if (!stbi_write_png(path.c_str(), static_cast<int>(picture.width), static_cast<int>(picture.height), 4,
                        picture.rgba.data(), static_cast<int>(picture.width * 4))) {
        throw std::runtime_error(path + ": could not be written");
    }
}

PictureDifference compare(const Picture& a, const Picture& b, int tolerance) {
    PictureDifference difference;
    difference.sameSize = a.width == b.width && a.height == b.height;
    if (!difference.sameSize) {
        return difference;
    }
    for (uint32_t y = 0; y < a.height; ++y) {
        for (uint32_t x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
            }
            // The post-increment tests the old count, so only the first pixel over the tolerance,
            // in row-major order (topmost, then leftmost), is recorded; with tolerance 1, channels
            // 100 and 102 differ by 2 and count.
            if (worst > tolerance && difference.differing++ == 0) {
                difference.firstX = x;
                difference.firstY = y;
            }
            // Updated for every pixel, so largest also reports differences within the tolerance.
            difference.largest = std::max(difference.largest, worst);
        }
    }
    return difference;
}

std::string describe(const PictureDifference& difference) {
    if (!difference.sameSize) {
        return "different sizes";
    }
    if (difference.differing == 0) {
        return "same (largest channel difference " + std::to_string(difference.largest) + ")";
    }
    return std::to_string(difference.differing) + " pixels differ, first at (" +
           std::to_string(difference.firstX) + ", " + std::to_string(difference.firstY) +
           "), largest channel difference " + std::to_string(difference.largest);
}

}  // namespace obstest
