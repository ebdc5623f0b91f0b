// RGBA8 images as binary PAM files (P7, RGB_ALPHA): readable by common image tools and written
// without any library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostcheck {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // width * height * 4 bytes, rows from the top down (file order).
    std::vector<uint8_t> pixels;
};

// Rows from the bottom up (GL order) in, top-down rows in the image.
RgbaImage fromGlRows(uint32_t width, uint32_t height, const std::vector<uint8_t>& glRows);

// False with a reason in error when the file cannot be written or read, or is not an 8-bit RGBA PAM.
bool writePam(const std::string& path, const RgbaImage& image, std::string& error);
bool readPam(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace hostcheck
