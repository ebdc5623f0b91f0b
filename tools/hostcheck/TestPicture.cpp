#include "TestPicture.h"

#include <algorithm>

namespace hostcheck {

namespace {

// The disc's offset from the middle in pixels: 0, 1, ... swing, swing - 1, ... -swing, ... 0.
int64_t discOffset(uint32_t width, uint32_t frame) {
    const int64_t swing = width / 4;
    if (swing == 0) {
        return 0;
    }
    const int64_t step = frame % (4 * swing);
    if (step <= swing) {
        return step;
    }
    return step <= 3 * swing ? 2 * swing - step : step - 4 * swing;
}

}  // namespace

void drawTestPicture(uint32_t width, uint32_t height, uint32_t frame, std::vector<uint8_t>& pixels) {
    pixels.resize(size_t{width} * height * 4);
    // Doubled coordinates keep the disc centre on the pixel grid for odd and even sizes alike.
    const int64_t radius = std::min(width, height) / 2;
    const int64_t centre = int64_t{width} + 2 * discOffset(width, frame);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
            const int64_t dx = int64_t{2} * x + 1 - centre;
            const int64_t dy = int64_t{2} * y + 1 - height;
            if (dx * dx + dy * dy <= radius * radius) {
                p[0] = 255;
                p[1] = 170;
                p[2] = 40;
            } else {
                p[0] = static_cast<uint8_t>(width > 1 ? 255u * x / (width - 1) : 0u);
                p[1] = static_cast<uint8_t>(height > 1 ? 255u * y / (height - 1) : 0u);
                p[2] = ((x / 8 + y / 8) % 2) != 0 ? 200 : 40;
            }
            p[3] = 255;
        }
    }
}

}  // namespace hostcheck
