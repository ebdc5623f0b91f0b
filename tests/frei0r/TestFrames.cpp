/*
 * Makes the test pictures and compares frames of packed pixels, with red in the lowest byte and
 * alpha in the highest; flipped converts between the two row orders.
 */
#include "TestFrames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vexlo::test {

Frame makePicture(uint32_t width, uint32_t height) {
    Frame picture(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Red falls from 255 at the left edge to 0 at the right, and blue rises from 0 at the
            // top to 255 at the bottom; max(1, ...) keeps a one-pixel-wide or one-pixel-high
            // picture from dividing by zero.
            const uint32_t r = 255 - 255 * x / std::max(1u, width - 1);
            // Green alternates between 40 and 130 every eight rows.
            const uint32_t g = (y / 8 % 2) * 90 + 40;
            const uint32_t b = 255 * y / std::max(1u, height - 1);
            picture[size_t(y) * width + x] = r | g << 8 | b << 16 | 0xFFu << 24;
        }
    }
    return picture;
}

Frame flipped(const Frame& frame, uint32_t width, uint32_t height) {
    Frame out(frame.size());
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(&out[size_t(height - 1 - y) * width], &frame[size_t(y) * width], size_t(width) * 4);
    }
    return out;
}

int maxChannelDifference(const Frame& a, const Frame& b) {
    // Frames of differing sizes start at 255, and only their overlap is compared; all four bytes
    // count, alpha included.
    int worst = a.size() == b.size() ? 0 : 255;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
        }
    }
    return worst;
}

double changedShare(const Frame& a, const Frame& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        changed += a[i] != b[i];
    }
    return a.empty() ? 0.0 : double(changed) / double(a.size());
}

}  // namespace vexlo::test
