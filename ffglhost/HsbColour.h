// Colours as FFGL's hue, saturation and brightness parameters take them and as hosts show them, each
// component in 0..1. A hue of 1 is the red of hue 0, and hues outside 0..1 wrap onto it.
#pragma once

namespace ffglhost {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

struct Hsb {
    double hue = 0.0;
    double saturation = 0.0;
    double brightness = 0.0;
};

// A hue that is not finite counts as 0.
Rgb hsbToRgb(const Hsb& colour);
// Greys, which have no hue of their own, answer hue 0; black answers saturation 0 too.
Hsb rgbToHsb(const Rgb& colour);

}  // namespace ffglhost
