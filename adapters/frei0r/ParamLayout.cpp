#include "ParamLayout.h"

#include <FFGL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace frei0r {

namespace {

double clamp01(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

bool typeAt(const EffectDescription& effect, size_t at, uint32_t type) {
    return at < effect.params.size() && effect.params[at].type == type;
}

std::string explain(const EffectParam& p, const std::string& detail) {
    std::string text = p.group.empty() ? std::string() : p.group + ": ";
    return text + p.name + (detail.empty() ? std::string() : " (" + detail + ")");
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

Frei0rParam single(const EffectParam& p, Frei0rType type, ParamKind kind, std::string detail) {
    Frei0rParam out;
    out.name = p.name;
    out.explanation = explain(p, detail);
    out.type = type;
    out.kind = kind;
    out.ffgl = {p.index};
    return out;
}

Frei0rParam numberParam(const EffectParam& p) {
    Frei0rParam out = single(p, Frei0rType::Double, ParamKind::Number,
                             "0..1 spans " + number(p.min) + " to " + number(p.max));
    out.integer = p.type == FF_TYPE_INTEGER;
    out.min = p.min;
    out.max = p.max;
    const double span = double(p.max) - double(p.min);
    out.initial.number = span != 0.0 ? clamp01((double(p.defaultValue) - p.min) / span) : 0.0;
    return out;
}

Frei0rParam optionParam(const EffectParam& p) {
    std::string labels;
    for (size_t k = 0; k < p.optionLabels.size(); ++k) {
        labels += (k == 0 ? "" : ", ") + p.optionLabels[k];
    }
    Frei0rParam out = single(p, Frei0rType::Double, ParamKind::Option, labels);
    out.optionValues = p.optionValues;
    const size_t count = p.optionValues.size();
    for (size_t k = 0; k < count; ++k) {
        if (p.optionValues[k] == p.defaultValue && count > 1) {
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
    return size_t(std::floor(clamp01(value) * double(count - 1) + 0.5));
}

Rgb hsbToRgb(double hue, double saturation, double brightness) {
    const double h6 = (hue - std::floor(hue)) * 6.0;
    const double i = std::floor(h6);
    const double f = h6 - i;
    const double v = brightness;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * f);
    const double t = v * (1.0 - saturation * (1.0 - f));
    switch (int(i) % 6) {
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

void rgbToHsb(const Rgb& rgb, double& hue, double& saturation, double& brightness) {
    const double hi = std::max({rgb.r, rgb.g, rgb.b});
    const double lo = std::min({rgb.r, rgb.g, rgb.b});
    const double d = hi - lo;
    brightness = hi;
    saturation = hi > 1e-6 ? d / hi : 0.0;
    if (d <= 1e-6) {
        hue = 0.0;
        return;
    }
    double h = 0.0;
    if (hi == rgb.r) {
        h = std::fmod((rgb.g - rgb.b) / d, 6.0);
    } else if (hi == rgb.g) {
        h = (rgb.b - rgb.r) / d + 2.0;
    } else {
        h = (rgb.r - rgb.g) / d + 4.0;
    }
    hue = h / 6.0;
    if (hue < 0.0) {
        hue += 1.0;
    }
}

std::vector<Frei0rParam> buildLayout(const EffectDescription& effect) {
    std::vector<Frei0rParam> layout;
    const auto& params = effect.params;
    for (size_t at = 0; at < params.size(); ++at) {
        const EffectParam& p = params[at];
        switch (p.type) {
            case FF_TYPE_STANDARD:
            case FF_TYPE_INTEGER:
                layout.push_back(numberParam(p));
                break;
            case FF_TYPE_BOOLEAN:
                layout.push_back(single(p, Frei0rType::Bool, ParamKind::Toggle, ""));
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
                if (typeAt(effect, at + 1, p.type + 1) && typeAt(effect, at + 2, p.type + 2)) {
                    const bool hsb = p.type == FF_TYPE_HUE;
                    Frei0rParam colour =
                        single(p, Frei0rType::Color, hsb ? ParamKind::HsbColor : ParamKind::RgbColor, "");
                    colour.ffgl = {p.index, params[at + 1].index, params[at + 2].index};
                    const double a = p.defaultValue;
                    const double b = params[at + 1].defaultValue;
                    const double c = params[at + 2].defaultValue;
                    colour.initial.color = hsb ? hsbToRgb(a, b, c) : Rgb{a, b, c};
                    layout.push_back(std::move(colour));
                    at += 2;
                    break;
                }
                layout.push_back(numberParam(p));
                break;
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
            if (param.optionValues.empty()) {
                break;
            }
            const size_t k = optionIndex(value.number, param.optionValues.size());
            out.push_back({param.ffgl[0], param.optionValues[k]});
            break;
        }
        case ParamKind::HsbColor: {
            double h = 0.0;
            double s = 0.0;
            double v = 0.0;
            rgbToHsb({clamp01(value.color.r), clamp01(value.color.g), clamp01(value.color.b)}, h, s, v);
            out.push_back({param.ffgl[0], float(h)});
            out.push_back({param.ffgl[1], float(s)});
            out.push_back({param.ffgl[2], float(v)});
            break;
        }
        case ParamKind::RgbColor:
            out.push_back({param.ffgl[0], float(clamp01(value.color.r))});
            out.push_back({param.ffgl[1], float(clamp01(value.color.g))});
            out.push_back({param.ffgl[2], float(clamp01(value.color.b))});
            break;
        case ParamKind::Text:
            break;
    }
}

}  // namespace frei0r
