// How an effect describes its parameters: one static table of rows, handed to the framework with the
// effect's construction record.
#pragma once

#include <cstdint>

namespace fx {

enum class ParamKind : uint32_t {
    Float = 0,
    Integer = 1,
    Toggle = 2,
    Option = 3,
    Event = 4,
    Text = 5,
    Color = 6,
    File = 7,
};

struct ParamDesc {
    const char* name;     // for Color: the hue parameter's name and the stem of the other three
    ParamKind kind;       // any code outside the enumerators declares nothing
    float defaultValue;   // Float, Integer, Toggle, Option
    float min;            // Float, Integer
    float max;            // Float, Integer
    const char* group;    // may be null: no group
    const char* options;  // Option: labels split at '|'; Text: default text; File: the one extension
    uint32_t color;       // Color: default as 0xRRGGBB
};

struct PluginConfig {
    const ParamDesc* params;
    int32_t paramCount;
    bool generator;   // no video input
    bool audioInput;  // declare the "Audio FFT" buffer parameter after the table
};

// Host parameter index -> table row. row is -1 for the audio buffer; part is the colour component
// (0 hue, 1 saturation, 2 brightness, 3 alpha) and 0 for every other row.
struct HostParamRef {
    int32_t row;
    int32_t part;
};

// Once any host asks for a parameter range, Float and Integer numbers travel in real units instead
// of normalised 0..1, for every instance in the process. Nothing clears it.
bool hostUsesRanges();
void noteHostUsesRanges();

}  // namespace fx
