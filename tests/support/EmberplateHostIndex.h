// Emberplate's host parameter indices, as hosts see them through plugMain: the table's rows in
// order, except that each of the two colours takes four indices (hue, saturation, brightness,
// alpha), so the rows after Color B sit six places later. The entry test holds every index against
// the plugin's own names.
#pragma once

#include <FFGL.h>

#include <cstddef>

namespace vexlo::test::emberplate {

enum HostIndex : FFUInt32 {
    HeatFrom = 0,
    Gain = 1,
    CellSize = 4,
    CellGap = 5,
    CellShape = 6,
    Rise = 8,
    Palette = 12,
    ColorAHue = 13,
    ColorAAlpha = 16,
    ColorBHue = 17,
    ColorBAlpha = 20,
    PaletteShift = 21,
    Glyphs = 23,
    AudioHeat = 28,
    TransparentCold = 30,
    Reset = 31,
    FxOpacity = 32,
    AudioFft = 33,
    ParameterCount = 34,
};

constexpr size_t SpectrumSize = 2048;

}  // namespace vexlo::test::emberplate
