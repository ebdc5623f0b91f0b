// How the FFGL effect's parameters appear to a frei0r host, and how a frei0r value becomes FFGL values.
// frei0r doubles are 0..1 (GStreamer clamps its properties to that), so:
//  - standard and integer: a DOUBLE mapped onto the FFGL range (integers rounded);
//  - boolean: BOOL; event: BOOL whose rise from 0 to 1 fires the event;
//  - option: a DOUBLE, index = round(value x (count - 1)), sent as that element's value;
//  - hue, saturation, brightness (and red, green, blue) in a row: one COLOR; a following alpha stays
//    a DOUBLE of its own;
//  - text and file: STRING;
//  - buffers (the audio spectrum) are not exposed: frei0r carries no sound.
// Pure data and arithmetic, no plugin calls: the layout is built from the parameters the session read.
#pragma once

#include <HsbColour.h>
#include <ParamInfo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace frei0r {

// frei0r's parameter types (frei0r.h), repeated so that this unit needs no frei0r header.
enum class Frei0rType : int { Bool = 0, Double = 1, Color = 2, Position = 3, String = 4 };

enum class ParamKind { Number, Toggle, Event, Option, HsbColor, RgbColor, Text };

using Rgb = ffglhost::Rgb;

// One frei0r parameter's value as the host last set it.
struct ParamValue {
    double number = 0.0;  // Number, Toggle, Event, Option: 0..1
    Rgb color;            // HsbColor, RgbColor
    std::string text;     // Text
};

struct Frei0rParam {
    std::string name;
    std::string explanation;
    Frei0rType type = Frei0rType::Double;
    ParamKind kind = ParamKind::Number;
    std::vector<uint32_t> ffgl;  // the FFGL indices it drives: one, or three for a colour
    bool integer = false;
    float min = 0.0f;
    float max = 1.0f;
    std::vector<float> optionValues;
    ParamValue initial;  // the effect's default, as a frei0r value
};

// One FFGL set call.
struct FfglSet {
    uint32_t index = 0;
    float value = 0.0f;
};

std::vector<Frei0rParam> buildLayout(const std::vector<ffglhost::ParamInfo>& params);

// The FFGL set calls that carry value (Number, Toggle, Event, Option, colours; not Text), appended to
// out (reserved by the caller, so that a frame allocates nothing). Values outside 0..1 are clamped.
void ffglValues(const Frei0rParam& param, const ParamValue& value, std::vector<FfglSet>& out);

// The option element a frei0r value chooses.
size_t optionIndex(double value, size_t count);

}  // namespace frei0r
