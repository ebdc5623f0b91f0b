/*
 * Converts colours between hue, saturation, brightness and red, green, blue with the usual
 * six-sector formulas; the two functions share no state.
 */
#include "HsbColour.h"

#include <algorithm>
#include <cmath>

namespace ffglhost {

Rgb hsbToRgb(const Hsb& colour) {
    // Wraps by the fractional part: 1.25 gives 0.25 and -0.25 gives 0.75.
    const double hue = std::isfinite(colour.hue) ? colour.hue - std::floor(colour.hue) : 0.0;
    const double h6 = hue * 6.0;
    // Hue 0.25: h6 is 1.5, so sector 1 and f 0.5, and the answer is (q, v, p).
    const double sector = std::floor(h6);
    const double f = h6 - sector;
    const double v = colour.brightness;
    const double s = colour.saturation;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // A hue a hair below 1 lands on 6 after the wrap: the red of sector 0.
    switch (static_cast<int>(sector) % 6) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

Hsb rgbToHsb(const Rgb& colour) {
    const double hi = std::max({colour.r, colour.g, colour.b});
    const double lo = std::min({colour.r, colour.g, colour.b});
    const double d = hi - lo;
    Hsb out;
    out.brightness = hi;
    // Tested against 1e-6 so black never divides by zero.
    out.saturation = hi > 1e-6 ? d / hi : 0.0;
    if (d <= 1e-6) {
        return out;
    }
    double h = 0.0;
    if (hi == colour.r) {
        // fmod keeps the sign: r=1, g=0, b=0.5 gives -0.5, a hue of -0.083, which the wrap below
        // lifts to 0.917.
        h = std::fmod((colour.g - colour.b) / d, 6.0);
    } else if (hi == colour.g) {
        h = (colour.b - colour.r) / d + 2.0;
    } else {
        h = (colour.r - colour.g) / d + 4.0;
    }
    out.hue = h / 6.0;
    if (out.hue < 0.0) {
        out.hue += 1.0;
    }
    return out;
}

}  // namespace ffglhost
