/*
 * Turns the parameters read from an FFGL effect into frei0r parameters, and turns frei0r values
 * back into FFGL set calls. buildLayout walks the parameters in order and picks a kind from each
 * FFGL type. A hue or red that starts a colour group takes the next two parameters into one colour
 * and skips them, and buffers are dropped. Each Frei0rParam keeps the FFGL indices it drives, the
 * range or option values needed to undo the 0..1 mapping, and its default as a frei0r value.
 * ffglValues reads those same fields each time it maps a value back, and shares optionIndex with
 * the defaults so both directions land on the same element.
 */
#include "ParamLayout.h"

#include <ColourGroup.h>
#include <FFGL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace frei0r {

namespace {

// NaN and infinities become 0 and everything else is pinned to 0..1; this serves both the effect's
// defaults and the values a host sends.
double clamp01(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// The group prefix appears only when the group is non-empty, and the parentheses only when there
// is detail: group "Motion", name "Speed", no detail gives "Motion: Speed".
std::string explain(const ffglhost::ParamInfo& p, const std::string& detail) {
    std::string text = p.group.empty() ? std::string() : p.group + ": ";
    return text + p.name + (detail.empty() ? std::string() : " (" + detail + ")");
}

// %g keeps the shortest form, so 0.5 reads "0.5" and 100 reads "100".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

// The initial value is left at ParamValue's zeros; callers that know a default set it afterwards.
Frei0rParam single(const ffglhost::ParamInfo& p, Frei0rType type, ParamKind kind, std::string detail) {
    Frei0rParam out;
    out.name = p.name;
    out.explanation = explain(p, detail);
    out.type = type;
    out.kind = kind;
    out.ffgl = {p.index};
    return out;
}

Frei0rParam numberParam(const ffglhost::ParamInfo& p) {
    Frei0rParam out = single(p, Frei0rType::Double, ParamKind::Number,
                             "0..1 spans " + number(p.min) + " to " + number(p.max));
    out.integer = p.type == FF_TYPE_INTEGER;
    out.min = p.min;
    out.max = p.max;
    const double span = double(p.max) - double(p.min);
    // The default is placed in the range as a fraction: min -1, max 3, default 0 gives (0 + 1) / 4
    // = 0.25. A zero span gives 0, and a default outside the range is clamped.
    out.initial.number = span != 0.0 ? clamp01((double(p.defaultValue) - p.min) / span) : 0.0;
    return out;
}

Frei0rParam optionParam(const ffglhost::ParamInfo& p) {
    std::string labels;
    for (size_t k = 0; k < p.elements.size(); ++k) {
        labels += (k == 0 ? "" : ", ") + p.elements[k].label;
    }
    Frei0rParam out = single(p, Frei0rType::Double, ParamKind::Option, labels);
    for (const ffglhost::ParamElement& element : p.elements) {
        out.optionValues.push_back(element.value);
    }
    const size_t count = out.optionValues.size();
    // The default element k becomes k / (count - 1): with four elements and the third as default,
    // that is 2/3, which optionIndex rounds back to 2. With no match or a single element, the
    // initial value stays 0, and if values repeat the last match wins because the loop does not
    // stop.
    for (size_t k = 0; k < count; ++k) {
        if (out.optionValues[k] == p.defaultValue && count > 1) {
            out.initial.number = double(k) / double(count - 1);
        }
    }
    return out;
}

}  // namespace

size_t optionIndex(double value, size_t count) {
    if (count < 2) {
        return 0;
    }
    // Rounds to the nearest element: with count 4, 0.5 gives 0.5 x 3 + 0.5 = 2.0, so element 2,
    // and 0.4 gives 1.7, so element 1.
    return size_t(std::floor(clamp01(value) * double(count - 1) + 0.5));
}

std::vector<Frei0rParam> buildLayout(const std::vector<ffglhost::ParamInfo>& params) {
    std::vector<Frei0rParam> layout;
    // The loop index is advanced inside the colour case as well, so a parameter folded into a
    // colour is never visited on its own.
    for (size_t at = 0; at < params.size(); ++at) {
        const ffglhost::ParamInfo& p = params[at];
        switch (p.type) {
            case FF_TYPE_STANDARD:
            case FF_TYPE_INTEGER:
                layout.push_back(numberParam(p));
                break;
            case FF_TYPE_BOOLEAN:
                layout.push_back(single(p, Frei0rType::Bool, ParamKind::Toggle, ""));
                // The boolean default is thresholded at 0.5, the same cut that ffglValues uses on
                // the way back.
                layout.back().initial.number = p.defaultValue > 0.5f ? 1.0 : 0.0;
                break;
            case FF_TYPE_EVENT:
                layout.push_back(single(p, Frei0rType::Bool, ParamKind::Event, "fires when it turns on"));
                break;
            case FF_TYPE_OPTION:
                layout.push_back(optionParam(p));
                break;
            case FF_TYPE_TEXT:
            case FF_TYPE_FILE:
                layout.push_back(single(p, Frei0rType::String, ParamKind::Text, ""));
                layout.back().initial.text = p.defaultText;
                break;
            case FF_TYPE_HUE:
            case FF_TYPE_RED:
                // For a group found here, the next two parameters act as its second and third
                // channels. A following alpha is not folded in, so it becomes a plain number on
                // the next pass.
                if (const ffglhost::ColourGroup group = ffglhost::colourGroupAt(params, at);
                    group.count > 0) {
                    const bool hsb = group.hsb;
                    Frei0rParam colour =
                        single(p, Frei0rType::Color, hsb ? ParamKind::HsbColor : ParamKind::RgbColor, "");
                    colour.ffgl = {p.index, params[at + 1].index, params[at + 2].index};
                    const double a = p.defaultValue;
                    const double b = params[at + 1].defaultValue;
                    const double c = params[at + 2].defaultValue;
                    // frei0r colours are RGB, so an HSB group's default is converted before it is
                    // stored.
                    colour.initial.color = hsb ? ffglhost::hsbToRgb({a, b, c}) : Rgb{a, b, c};
                    layout.push_back(std::move(colour));
                    // Together with the loop's own increment, this skips the two parameters just
                    // folded into the colour.
                    at += 2;
                    break;
                }
                // A hue or red that does not start a group is an ordinary number.
                layout.push_back(numberParam(p));
                break;
            // Buffers produce no entry, so positions in the layout need not match FFGL indices;
            // the ffgl field carries the real ones.
            case FF_TYPE_BUFFER:
                break;
            default:
                // Saturation, brightness, alpha, green, blue and positions on their own: plain 0..1 numbers.
                layout.push_back(numberParam(p));
                break;
        }
    }
    return layout;
}

void ffglValues(const Frei0rParam& param, const ParamValue& value, std::vector<FfglSet>& out) {
    switch (param.kind) {
        case ParamKind::Number: {
            // The 0..1 value is spread over the FFGL range: min 10, max 20 and 0.25 give 12.5,
            // which an integer parameter rounds up to 13.
            double real = double(param.min) + clamp01(value.number) * (double(param.max) - double(param.min));
            if (param.integer) {
                real = std::floor(real + 0.5);
            }
            out.push_back({param.ffgl[0], float(real)});
            break;
        }
        case ParamKind::Toggle:
        case ParamKind::Event:
            out.push_back({param.ffgl[0], value.number > 0.5 ? 1.0f : 0.0f});
            break;
        case ParamKind::Option: {
            // An option without elements sends nothing at all.
            if (param.optionValues.empty()) {
                break;
            }
            const size_t k = optionIndex(value.number, param.optionValues.size());
            out.push_back({param.ffgl[0], param.optionValues[k]});
            break;
        }
        case ParamKind::HsbColor: {
            // The host's RGB is clamped and converted to hue, saturation and brightness, which are
            // sent to the three indices in that order.
            const ffglhost::Hsb hsb =
                ffglhost::rgbToHsb({clamp01(value.color.r), clamp01(value.color.g), clamp01(value.color.b)});
            out.push_back({param.ffgl[0], float(hsb.hue)});
            out.push_back({param.ffgl[1], float(hsb.saturation)});
            out.push_back({param.ffgl[2], float(hsb.brightness)});
            break;
        }
        case ParamKind::RgbColor:
            out.push_back({param.ffgl[0], float(clamp01(value.color.r))});
            out.push_back({param.ffgl[1], float(clamp01(value.color.g))});
            out.push_back({param.ffgl[2], float(clamp01(value.color.b))});
            break;
        // Text carries no number, so it produces no set call here.
        case ParamKind::Text:
            break;
    }
}

}  // namespace frei0r
