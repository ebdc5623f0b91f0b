/*
 * Converts between OBS's packed colour and the values of an FFGL colour group, in either
 * direction. colourValues unpacks the bytes from the lowest up as red, green, blue and alpha, and
 * converts them to HSB for an HSB group. packedColour does the reverse. defaultColour gathers the
 * group's parameter defaults and packs them the same way.
 */
#include "ColourSetting.h"

#include <HsbColour.h>

#include <algorithm>
#include <cmath>

namespace obsfilter {

namespace {

// The value is cast to unsigned first so that a packed value arriving negative still shifts bit
// for bit. For 0xFF336699, shift 0 gives 0x99 / 255 = 0.6 and shift 8 gives 0x66 / 255 = 0.4.
double channel(long long packed, int shift) {
    return double((static_cast<unsigned long long>(packed) >> shift) & 0xFFu) / 255.0;
}

// NaN becomes 0, and values round to the nearest byte: 0.5 gives 127.5, which rounds to 128.
uint32_t byteOf(double value) {
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return static_cast<uint32_t>(std::lround(clamped * 255.0));
}

}  // namespace

ColourValues colourValues(const ffglhost::ColourGroup& group, long long packed) {
    const ffglhost::Rgb rgb{channel(packed, 0), channel(packed, 8), channel(packed, 16)};
    const float alpha = group.hasAlpha() ? float(channel(packed, 24)) : 1.0f;
    if (!group.hsb) {
        return {float(rgb.r), float(rgb.g), float(rgb.b), alpha};
    }
    const ffglhost::Hsb hsb = ffglhost::rgbToHsb(rgb);
    return {float(hsb.hue), float(hsb.saturation), float(hsb.brightness), alpha};
}

uint32_t packedColour(const ffglhost::ColourGroup& group, const ColourValues& values) {
    const ffglhost::Rgb rgb = group.hsb ? ffglhost::hsbToRgb({values[0], values[1], values[2]})
                                        : ffglhost::Rgb{values[0], values[1], values[2]};
    // A group without alpha is always packed as opaque, 0xFF in the top byte.
    const double alpha = group.hasAlpha() ? values[3] : 1.0;
    return byteOf(rgb.r) | byteOf(rgb.g) << 8 | byteOf(rgb.b) << 16 | byteOf(alpha) << 24;
}

uint32_t defaultColour(const std::vector<ffglhost::ParamInfo>& params, const ffglhost::ColourGroup& group) {
    ColourValues values{0.0f, 0.0f, 0.0f, 1.0f};
    // Copies at most the group's count, stopping at the end of params, so an alpha the group lacks
    // stays 1.
    for (size_t k = 0; k < group.count && group.first + k < params.size(); ++k) {
        values[k] = params[group.first + k].defaultValue;
    }
    return packedColour(group, values);
}

}  // namespace obsfilter
