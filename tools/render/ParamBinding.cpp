/*
 * Turns the user's text into the values a host sends, checked against the parameter list the
 * plugin reported. findParam picks the parameter, and resolveValue converts one value by the
 * parameter's type into one or more ParamSet records. resolveAssignment and sheetValues split
 * their input and feed both of these, while describeParams formats the same list for printing.
 * Every rejection is a ParamError whose message names the valid names, choices or range, and the
 * helpers in the anonymous namespace supply the trimming, number parsing and label joining that
 * those checks and messages share.
 */
#include "ParamBinding.h"

#include <ColourGroup.h>
#include <FFGL.h>
#include <HsbColour.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace render {

namespace {

// Lower-cases byte by byte through unsigned char, because std::tolower on a negative char from a
// non-ASCII name is undefined; every case-insensitive match in this file goes through it.
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Strips only spaces and tabs from both ends; an all-blank string gives an empty result because a
// is npos, and b is then npos too.
std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(" \t");
    size_t b = text.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// %g keeps messages short: 0.5 prints as 0.5 and 1000000 as 1e+06.
std::string formatNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Accepts only a whole finite number after trimming: " 2.5 " gives 2.5, "2.5x" fails because end
// stops at the x, and inf or nan fail the isfinite test; value is left untouched on failure.
bool parseNumber(const std::string& text, float& value) {
    std::string t = trim(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) {
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

// Matching ignores case after trimming, and trigger counts as on so an event can be fired by that
// word; text outside both lists returns false and leaves on as it was.
bool parseSwitch(const std::string& text, bool& on) {
    std::string t = lower(trim(text));
    for (const char* yes : {"1", "on", "true", "yes", "trigger"}) {
        if (t == yes) {
            on = true;
            return true;
        }
    }
    for (const char* no : {"0", "off", "false", "no"}) {
        if (t == no) {
            on = false;
            return true;
        }
    }
    return false;
}

// Relies on the numeric order of the FF_TYPE constants: every type from RED through BLUE and from
// HUE through ALPHA counts as a colour part taking 0 to 1.
bool isColorPart(uint32_t type) {
    return (type >= FF_TYPE_RED && type <= FF_TYPE_BLUE) || (type >= FF_TYPE_HUE && type <= FF_TYPE_ALPHA);
}

// Labels of an option's elements in order, e.g. Low, Mid and High with ", " give "Low, Mid, High";
// the result is empty when there are no elements.
std::string joinLabels(const ParamInfo& param, const char* separator) {
    std::string text;
    for (size_t i = 0; i < param.elements.size(); ++i) {
        if (i) {
            text += separator;
        }
        text += param.elements[i].label;
    }
    return text;
}

// Matches by exact float equality, so a value that is not exactly one of the element values prints
// as its number instead of a label.
std::string optionLabelFor(const ParamInfo& param, float value) {
    for (const ParamElement& e : param.elements) {
        if (e.value == value) {
            return e.label;
        }
    }
    return formatNumber(value);
}

// "#RRGGBB" or "#RRGGBBAA" into 0..1 components; false when it is not one.
bool parseHexColor(const std::string& text, float rgba[4], bool& hasAlpha) {
    // Worked case: "#FF8800" passes the length and hex checks, leaves alpha at 1 and gives
    // 255/255, 136/255 and 0/255, about 1, 0.533 and 0; nine characters add a fourth pair for
    // alpha.
    std::string t = trim(text);
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) {
        return false;
    }
    for (size_t i = 1; i < t.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) {
            return false;
        }
    }
    hasAlpha = t.size() == 9;
    rgba[3] = 1.0f;
    for (size_t c = 0; c < (hasAlpha ? 4u : 3u); ++c) {
        // Each channel is the pair of hex digits starting at 1 + 2c, read in base 16 and divided
        // by 255 into 0..1.
        rgba[c] = static_cast<float>(std::strtol(t.substr(1 + 2 * c, 2).c_str(), nullptr, 16)) / 255.0f;
    }
    return true;
}

// Ordered by value so a plugin reporting max below min still reads low to high.
std::string rangeText(const ParamInfo& p) {
    return formatNumber(std::min(p.min, p.max)) + " to " + formatNumber(std::max(p.min, p.max));
}

// A plain numeric set; isText and momentary keep their false defaults.
ParamSet numberSet(const ParamInfo& p, float v) {
    ParamSet s;
    s.index = p.index;
    s.value = v;
    return s;
}

}  // namespace

// Words for messages and the --list column; any type not listed becomes "unknown".
const char* typeName(uint32_t type) {
    switch (type) {
        case FF_TYPE_BOOLEAN:
            return "toggle";
        case FF_TYPE_EVENT:
            return "event";
        case FF_TYPE_RED:
            return "red";
        case FF_TYPE_GREEN:
            return "green";
        case FF_TYPE_BLUE:
            return "blue";
        case FF_TYPE_XPOS:
            return "x position";
        case FF_TYPE_YPOS:
            return "y position";
        case FF_TYPE_STANDARD:
            return "number";
        case FF_TYPE_OPTION:
            return "option";
        case FF_TYPE_BUFFER:
            return "buffer";
        case FF_TYPE_INTEGER:
            return "integer";
        case FF_TYPE_FILE:
            return "file";
        case FF_TYPE_TEXT:
            return "text";
        case FF_TYPE_HUE:
            return "hue";
        case FF_TYPE_SATURATION:
            return "saturation";
        case FF_TYPE_BRIGHTNESS:
            return "brightness";
        case FF_TYPE_ALPHA:
            return "alpha";
        default:
            return "unknown";
    }
}

// An exact match wins even when other names differ only in case. The case-insensitive pass runs
// only after that fails, and it rejects a second hit: with "Gain" and "gain" both present, "gain"
// finds the second, but "GAIN" is ambiguous.
const ParamInfo& findParam(const std::vector<ParamInfo>& params, const std::string& name) {
    std::string wanted = trim(name);
    for (const ParamInfo& p : params) {
        if (p.name == wanted) {
            return p;
        }
    }
    const ParamInfo* match = nullptr;
    for (const ParamInfo& p : params) {
        if (lower(p.name) == lower(wanted)) {
            if (match) {
                throw ParamError("parameter name '" + wanted + "' is ambiguous; give it with its exact case");
            }
            match = &p;
        }
    }
    if (match) {
        return *match;
    }
    // The error lists every name quoted and comma-separated, so the user can copy one.
    std::string names;
    for (const ParamInfo& p : params) {
        names += (names.empty() ? "\"" : ", \"") + p.name + "\"";
    }
    throw ParamError("unknown parameter '" + wanted + "'; the plugin has: " + names);
}

std::vector<ParamSet> resolveValue(const std::vector<ParamInfo>& params, const ParamInfo& p,
                                   const std::string& value) {
    // The type checks run in order and each branch returns or throws, so a type reaches the range
    // check at the end only when it is none of text, buffer, option, toggle, event or colour part.
    const std::string where = "parameter \"" + p.name + "\"";
    // Text and file values go through exactly as given, surrounding spaces included, with no
    // trimming or checking.
    if (isTextType(p.type)) {
        ParamSet s;
        s.index = p.index;
        s.isText = true;
        s.text = value;
        return {s};
    }
    // Buffers can never be set by value; for FFT buffers the message also points to --audio.
    if (p.type == FF_TYPE_BUFFER) {
        throw ParamError(
            where + " is a buffer the host fills" +
            (p.usage == FF_USAGE_FFT ? std::string(" from the sound (--audio)") : std::string()) +
            "; it cannot be set by value");
    }
    // Labels are tried first, ignoring case and surrounding blanks, and only then is the value
    // read as a zero-based position. With choices Low and High, "high" and "1" both send High's
    // element value, but a label that is itself a number takes precedence over that position.
    if (p.type == FF_TYPE_OPTION) {
        std::string wanted = lower(trim(value));
        for (const ParamElement& e : p.elements) {
            if (lower(e.label) == wanted) {
                return {numberSet(p, e.value)};
            }
        }
        float index = 0.0f;
        if (parseNumber(value, index) && index == std::floor(index) && index >= 0.0f &&
            index < static_cast<float>(p.elements.size())) {
            return {numberSet(p, p.elements[static_cast<size_t>(index)].value)};
        }
        // The hint about numbers ends at 0 when the option has no elements.
        throw ParamError(where + ": unknown choice '" + trim(value) + "'; choices: " + joinLabels(p, ", ") +
                         " (or their numbers 0 to " +
                         std::to_string(p.elements.empty() ? 0 : p.elements.size() - 1) + ")");
    }
    // Both send 0 or 1; an event switched on is marked momentary, so the renderer can put it back
    // to 0 after the first frame.
    if (p.type == FF_TYPE_BOOLEAN || p.type == FF_TYPE_EVENT) {
        bool on = false;
        if (!parseSwitch(value, on)) {
            throw ParamError(where + ": '" + trim(value) + "' is not a " + typeName(p.type) +
                             " value; use on/off, true/false, yes/no or 1/0");
        }
        ParamSet s = numberSet(p, on ? 1.0f : 0.0f);
        s.momentary = p.type == FF_TYPE_EVENT && on;
        return {s};
    }
    if (isColorPart(p.type)) {
        float rgba[4];
        bool hasAlpha = false;
        // A hex colour is accepted only on a hue or red parameter; its channels then go, in order,
        // to the group.count parameters starting at group.first.
        if ((p.type == FF_TYPE_HUE || p.type == FF_TYPE_RED) && parseHexColor(value, rgba, hasAlpha)) {
            const ffglhost::ColourGroup group = ffglhost::colourGroupAt(params, p.index);
            if (group.count == 0) {
                throw ParamError(
                    where + " is not followed by the other parts of its colour; give a number from 0 to 1");
            }
            float channels[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
            // For a hue group the RGB triple is converted to hue, saturation and brightness, so
            // the first three parts receive HSB channels while alpha stays as parsed.
            if (p.type == FF_TYPE_HUE) {
                const ffglhost::Hsb hsb = ffglhost::rgbToHsb({rgba[0], rgba[1], rgba[2]});
                channels[0] = static_cast<float>(hsb.hue);
                channels[1] = static_cast<float>(hsb.saturation);
                channels[2] = static_cast<float>(hsb.brightness);
            }
            std::vector<ParamSet> sets;
            // Sends no more channels than the group holds, and sends alpha only when the text gave
            // one, so "#FF8800" on a four-part group sends nothing to the alpha parameter.
            for (size_t i = 0; i < group.count && i < (hasAlpha ? 4u : 3u); ++i) {
                sets.push_back(numberSet(params[group.first + i], channels[i]));
            }
            return sets;
        }
        // Any other colour-part value is a single number in 0..1, whatever range the plugin
        // reported.
        float v = 0.0f;
        if (!parseNumber(value, v) || v < 0.0f || v > 1.0f) {
            throw ParamError(
                where + ": '" + trim(value) + "' is not a number from 0 to 1" +
                (p.type == FF_TYPE_HUE || p.type == FF_TYPE_RED ? " or a colour such as #FF8800" : ""));
        }
        return {numberSet(p, v)};
    }
    float v = 0.0f;
    if (!parseNumber(value, v)) {
        throw ParamError(where + ": '" + trim(value) + "' is not a number");
    }
    // Bounds are inclusive and may come in either order, matching what rangeText prints.
    if (v < std::min(p.min, p.max) || v > std::max(p.min, p.max)) {
        throw ParamError(where + ": " + trim(value) + " is out of range; it takes " + rangeText(p));
    }
    // Checked after the range, so a fraction that is also out of range reports the range.
    if (p.type == FF_TYPE_INTEGER && v != std::floor(v)) {
        throw ParamError(where + ": " + trim(value) + " is not a whole number");
    }
    return {numberSet(p, v)};
}

// Splits at the first equals sign, so the value may itself contain '='; blanks around the name are
// trimmed by findParam.
std::vector<ParamSet> resolveAssignment(const std::vector<ParamInfo>& params, const std::string& assignment) {
    size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
        throw ParamError("'" + assignment + "' is not Name=Value");
    }
    return resolveValue(params, findParam(params, assignment.substr(0, eq)), assignment.substr(eq + 1));
}

std::vector<SheetValue> sheetValues(const std::vector<ParamInfo>& params, const std::string& axis) {
    // Without '=', eq is npos and substr takes the whole axis as the name.
    size_t eq = axis.find('=');
    const ParamInfo& p = findParam(params, axis.substr(0, eq));
    std::vector<SheetValue> values;
    if (eq != std::string::npos) {
        std::string list = axis.substr(eq + 1);
        // Walks the comma-separated list. Blank items, such as the gap in "a,,b" or after a
        // trailing comma, are skipped. Each kept item goes through resolveValue, so one bad value
        // rejects the whole sheet.
        size_t start = 0;
        for (;;) {
            size_t comma = list.find(',', start);
            std::string item =
                trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!item.empty()) {
                values.push_back({item, resolveValue(params, p, item)});
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        if (values.empty()) {
            throw ParamError("sheet '" + axis + "' lists no values");
        }
    } else if (p.type == FF_TYPE_OPTION) {
        for (const ParamElement& e : p.elements) {
            values.push_back({e.label, {numberSet(p, e.value)}});
        }
    } else if (p.type == FF_TYPE_BOOLEAN) {
        values.push_back({"off", {numberSet(p, 0.0f)}});
        values.push_back({"on", {numberSet(p, 1.0f)}});
    } else {
        throw ParamError("parameter \"" + p.name + "\" is a " + typeName(p.type) +
                         "; give its sheet values as \"" + p.name + "=v1,v2,...\"");
    }
    // Prefixes each tile label with the parameter name, e.g. "Mode: High".
    for (SheetValue& v : values) {
        v.label = p.name + ": " + v.label;
    }
    return values;
}

// Columns line up by padding each quoted name to the longest one. With names Gain and Mix, width
// is 6, so "Mix" (5 characters quoted) gets 3 spaces and "Gain" gets 2. The minimum of 4 sets the
// narrowest the name column can be.
std::string describeParams(const std::vector<ParamInfo>& params) {
    size_t width = 4;
    for (const ParamInfo& p : params) {
        width = std::max(width, p.name.size() + 2);
    }
    std::string out;
    char line[64];
    for (const ParamInfo& p : params) {
        // The index is right-aligned in three places, then the type name is padded to 11 columns.
        std::snprintf(line, sizeof line, "%3u  ", p.index);
        std::string quoted = "\"" + p.name + "\"";
        out += line + quoted + std::string(width - quoted.size() + 2, ' ');
        std::snprintf(line, sizeof line, "%-11s", typeName(p.type));
        out += line;
        if (isTextType(p.type)) {
            out += "default \"" + p.defaultText + "\"";
        } else if (p.type == FF_TYPE_OPTION) {
            out += "default \"" + optionLabelFor(p, p.defaultValue) + "\"; choices: " + joinLabels(p, " | ");
        } else if (p.type == FF_TYPE_BUFFER) {
            out += std::to_string(p.elementCount) + " elements" +
                   (p.usage == FF_USAGE_FFT ? ", FFT spectrum (--audio)" : "");
        } else if (p.type == FF_TYPE_BOOLEAN || p.type == FF_TYPE_EVENT) {
            // Toggle and event defaults above 0.5 print as on.
            out += std::string("default ") + (p.defaultValue > 0.5f ? "on" : "off");
        } else {
            out += rangeText(p) + ", default " + formatNumber(p.defaultValue);
        }
        if (!p.group.empty()) {
            out += "  [" + p.group + "]";
        }
        out += "\n";
    }
    return out;
}

}  // namespace render
