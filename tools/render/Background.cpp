/*
 * Parses a background name or hex colour into a Background, and lays premultiplied RGBA over it to
 * give an opaque image. Parsing writes its result only on success, so a failed parse leaves the
 * caller's value unchanged.
 */
#include "Background.h"

#include <algorithm>
#include <cctype>

namespace render {

namespace {

// Answers the value of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

bool parseBackground(const std::string& text, Background& background) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Background parsed;
    if (lower == "none") {
        parsed.kind = Background::Kind::None;
    } else if (lower == "black") {
        // Solid keeps the default rgb of 0, 0, 0.
        parsed.kind = Background::Kind::Solid;
    } else if (lower == "checker") {
        parsed.kind = Background::Kind::Checker;
    } else if (lower.size() == 7 && lower[0] == '#') {
        parsed.kind = Background::Kind::Solid;
        for (int c = 0; c < 3; ++c) {
            const int hi = hexDigit(lower[1 + 2 * c]), lo = hexDigit(lower[2 + 2 * c]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            parsed.rgb[c] = static_cast<uint8_t>(hi * 16 + lo);
        }
    } else {
        return false;
    }
    background = parsed;
    return true;
}

void composite(const Background& background, const Image& src, Image& dst) {
    if (dst.width != src.width || dst.height != src.height) {
        dst.resize(src.width, src.height);
    }
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            uint8_t bg[3] = {background.rgb[0], background.rgb[1], background.rgb[2]};
            if (background.kind == Background::Kind::Checker) {
                bg[0] = bg[1] = bg[2] =
                    ((x / checkerSquare + y / checkerSquare) & 1) ? checkerDark : checkerLight;
            }
            const uint8_t* s = src.pixel(x, y);
            uint8_t* d = dst.pixel(x, y);
            // rest is the share of background that stays visible: 255 for a fully transparent
            // pixel, 0 for an opaque one.
            const unsigned rest = 255u - s[3];
            // A plugin may hand back colour above its alpha; that adds light, so the sum saturates.
            for (int c = 0; c < 3; ++c) {
                // Adding 127 before dividing by 255 rounds to the nearest value. A bg of 204 under
                // alpha 128 (rest 127) adds (25908 + 127) / 255 = 102.
                d[c] = static_cast<uint8_t>(std::min(255u, s[c] + (bg[c] * rest + 127u) / 255u));
            }
            d[3] = 255;
        }
    }
}

}  // namespace render
