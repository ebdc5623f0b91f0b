/*
 * Fills a packed RGBA buffer, four bytes per texel, with a red ramp across, a blue ramp down and a
 * green sine wave; alpha is always 255.
 */
#include "BenchPicture.h"

#include <cmath>
#include <cstddef>

namespace bench {

std::vector<uint8_t> benchPicture(int32_t width, int32_t height) {
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* t = &texels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const float u = float(x) / float(width);
            const float v = float(y) / float(height);
            t[0] = uint8_t(255.0f * u);
            // 0.5 + 0.5·sin stays within 0..1, so green never overflows a byte; at x = 0, y = 0 it
            // truncates 127.5 to 127.
            t[1] = uint8_t(255.0f * (0.5f + 0.5f * std::sin(12.0f * v + 5.0f * u)));
            t[2] = uint8_t(255.0f * (1.0f - v));
            t[3] = 255;
        }
    }
    return texels;
}

}  // namespace bench
