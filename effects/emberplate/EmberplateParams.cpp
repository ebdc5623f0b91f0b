/*
 * Defines the effect's parameter table, one row per Row name in the same order, and hands it to
 * the plugin base through pluginConfig(). Compile-time checks make sure the table and the names
 * line up. Each row gives a name, a kind, a default with lower and upper bounds, a group label,
 * the Option choices separated by '|' and, for Color rows, a colour as a hex value.
 */
#include "EmberplateParams.h"

namespace emberplate {

namespace {

// Short names for the kinds, so each table row fits on one line.
constexpr fx::ParamKind Float = fx::ParamKind::Float;
constexpr fx::ParamKind Toggle = fx::ParamKind::Toggle;
constexpr fx::ParamKind Option = fx::ParamKind::Option;
constexpr fx::ParamKind Event = fx::ParamKind::Event;
constexpr fx::ParamKind Color = fx::ParamKind::Color;

}  // namespace

// Names are the hosts' keys for saved values: renaming one loses what users stored under it.
constexpr fx::ParamDesc params[RowCount] = {
    {"Heat From", Option, 0.0f, 0.0f, 0.0f, "Heat", "Warm Colors|Brightness|Dark Areas|Motion|Red|Saturation",
     0},
    {"Gain", Float, 1.2f, 0.0f, 4.0f, "Heat", nullptr, 0},
    {"Low", Float, 0.12f, 0.0f, 1.0f, "Heat", nullptr, 0},
    {"High", Float, 0.85f, 0.0f, 1.0f, "Heat", nullptr, 0},
    {"Cell Size", Float, 14.0f, 3.0f, 96.0f, "Cells", nullptr, 0},
    {"Cell Gap", Float, 0.08f, 0.0f, 0.5f, "Cells", nullptr, 0},
    {"Cell Shape", Option, 0.0f, 0.0f, 0.0f, "Cells", "Square|Round|Diamond", 0},
    {"Smooth", Float, 0.0f, 0.0f, 1.0f, "Cells", nullptr, 0},
    {"Rise", Float, 0.6f, 0.0f, 2.0f, "Flames", nullptr, 0},
    {"Decay", Float, 0.15f, 0.0f, 1.0f, "Flames", nullptr, 0},
    {"Turbulence", Float, 0.5f, 0.0f, 1.0f, "Flames", nullptr, 0},
    {"Spread", Float, 0.25f, 0.0f, 1.0f, "Flames", nullptr, 0},
    {"Palette", Option, 0.0f, 0.0f, 0.0f, "Colors",
     "Thermal|Iron|Rainbow|Arctic|Toxic|Night Vision|Mono|Custom", 0},
    {"Color A", Color, 0.0f, 0.0f, 1.0f, "Colors", nullptr, 0x08103Au},
    {"Color B", Color, 0.0f, 0.0f, 1.0f, "Colors", nullptr, 0xFF4FD8u},
    {"Palette Shift", Float, 0.0f, -1.0f, 1.0f, "Colors", nullptr, 0},
    {"Palette Cycle", Float, 0.0f, -2.0f, 2.0f, "Colors", nullptr, 0},
    {"Glyphs", Option, 0.0f, 0.0f, 0.0f, "Glyphs", "Arrows|Hatch|Cross|None", 0},
    {"Glyph Level", Float, 0.72f, 0.0f, 1.0f, "Glyphs", nullptr, 0},
    {"Glyph Darkness", Float, 0.75f, 0.0f, 1.0f, "Glyphs", nullptr, 0},
    {"Background Dots", Float, 0.5f, 0.0f, 1.0f, "Glyphs", nullptr, 0},
    {"Dot Level", Float, 0.1f, 0.0f, 1.0f, "Glyphs", nullptr, 0},
    {"Audio Heat", Float, 0.0f, 0.0f, 2.0f, "Output", nullptr, 0},
    {"Source Mix", Float, 0.0f, 0.0f, 1.0f, "Output", nullptr, 0},
    {"Transparent Cold", Toggle, 0.0f, 0.0f, 1.0f, "Output", nullptr, 0},
    {"Reset", Event, 0.0f, 0.0f, 1.0f, "Output", nullptr, 0},
    {"FX Opacity", Float, 1.0f, 0.0f, 1.0f, "Output", nullptr, 0},
};

namespace {

// Compile-time string equality: stops at the first difference or at a's end, then counts as equal
// only if both strings stopped on the same character, so a prefix fails. For example, "Reset"
// against "Resets" stops at '\0' against 's'.
constexpr bool sameText(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// A table with fewer initialisers than RowCount leaves its last rows zero, each with a null name,
// and any null name fails this check.
constexpr bool everyRowFilled() {
    for (const fx::ParamDesc& d : params) {
        if (d.name == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The row names index the table: a row missing or added in one of them shifts every later row (a
// short table would otherwise be zero-filled silently).
static_assert(everyRowFilled(), "the table has fewer rows than the row names");
// Compares six names: the first row, the last and four between them. A table whose rows are
// shifted by one fails on every checked name after the shift.
static_assert(sameText(params[HeatFrom].name, "Heat From") && sameText(params[Palette].name, "Palette") &&
                  sameText(params[ColorA].name, "Color A") && sameText(params[ColorB].name, "Color B") &&
                  sameText(params[Reset].name, "Reset") && sameText(params[FxOpacity].name, "FX Opacity"),
              "row names and table rows disagree");

// The table has static storage, so the record can point at it for as long as the plugin lives.
fx::PluginConfig pluginConfig() {
    return fx::PluginConfig{params, RowCount, false, true};
}

}  // namespace emberplate
