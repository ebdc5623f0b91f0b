// RGBA pictures read back from OBS or written by ffgl-render, and how two of them differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace obstest {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

    const uint8_t* pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    // The rectangle at (x, y) of the given size.
    Picture crop(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const;
    bool fullyTransparent() const;
};

// An opaque picture with every channel varying across it, so that a swapped channel, a flipped row
// order or an offset shows.
Picture testPattern(uint32_t width, uint32_t height);

// Throws std::runtime_error naming the file when it cannot be read or written.
Picture loadPng(const std::string& path);
void savePng(const std::string& path, const Picture& picture);

struct PictureDifference {
    bool sameSize = false;
    int largest = 0;       // largest difference of one channel
    size_t differing = 0;  // pixels with any channel apart by more than the tolerance
    uint32_t firstX = 0, firstY = 0;
};

PictureDifference compare(const Picture& a, const Picture& b, int tolerance);

// For failure messages: "same" or where and by how much they differ.
std::string describe(const PictureDifference& difference);

}  // namespace obstest
