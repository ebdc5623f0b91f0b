// Emberplate's parameters: one static table, rows addressed by the names below.
#pragma once

#include <cstdint>

#include "ParamTypes.h"

namespace emberplate {

enum Row : int32_t {
    HeatFrom = 0,
    Gain,
    Low,
    High,
    CellSize,
    CellGap,
    CellShape,
    Smooth,
    Rise,
    Decay,
    Turbulence,
    Spread,
    Palette,
    ColorA,
    ColorB,
    PaletteShift,
    PaletteCycle,
    Glyphs,
    GlyphLevel,
    GlyphDarkness,
    BackgroundDots,
    DotLevel,
    AudioHeat,
    SourceMix,
    TransparentCold,
    Reset,
    FxOpacity,
    RowCount
};

extern const fx::ParamDesc params[RowCount];

// Construction record: the table, one video input, the audio buffer declared.
fx::PluginConfig pluginConfig();

}  // namespace emberplate
