// A plain CPU model of what the effect computes for one cell, for tests to predict pixels: the heat a
// colour makes in each mode, the levels, the palettes (their stops read from the shader) and the
// cell shapes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "PaletteStops.h"

namespace emberplate::model {

inline float clamp01(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

inline float mixf(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

inline Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {mixf(a[0], b[0], t), mixf(a[1], b[1], t), mixf(a[2], b[2], t)};
}

inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

inline float luma(const Rgb& c) {
    return c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f;
}

// The value a 16-bit float texel holds for v (round to nearest even).
inline float toHalf(float v) {
    if (v == 0.0f || !std::isfinite(v)) return v;
    int e = 0;
    std::frexp(v, &e);
    const float ulp = std::ldexp(1.0f, std::max(e, -13) - 11);
    return std::nearbyint(v / ulp) * ulp;
}

enum Mode { WarmColors, Brightness, DarkAreas, Motion, Red, Saturation };

inline float rawHeat(int mode, const Rgb& c, float prevLuma) {
    const float l = luma(c);
    switch (mode) {
        case WarmColors: {
            const float warm = clamp01((c[0] - std::max(c[2], 0.82f * c[1])) * 3.0f + 0.15f);
            return l * (0.35f + 1.1f * warm);
        }
        case Brightness:
            return l;
        case DarkAreas:
            return 1.0f - l;
        case Motion:
            return std::fabs(l - prevLuma) * 6.0f;
        case Red:
            return c[0];
        default: {
            const float mx = std::max({c[0], c[1], c[2]});
            const float mn = std::min({c[0], c[1], c[2]});
            return mx > 0.001f ? (mx - mn) / mx * mx : 0.0f;
        }
    }
}

// Heat of a cell whose picture is the opaque colour c, on a reset frame.
inline float cellHeat(int mode, const Rgb& c, float gain, float low, float high, float boost = 0.0f) {
    const float h = rawHeat(mode, c, 0.0f) * gain;
    return smoothstep(low, std::max(high, low + 0.001f), h) * (1.0f + boost);
}

inline Rgb ramp(float h, Ramp r) {
    const RampStops& s = rampStops(r);
    const float x = clamp01(h) * 5.0f;
    Rgb c = s[0];
    for (int k = 1; k < StopsPerRamp; ++k) c = mix(c, s[k], clamp01(x - static_cast<float>(k - 1)));
    return c;
}

inline Rgb hsv2rgb(float hue, float sat, float val) {
    const float offs[3] = {0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const float x = hue + offs[i];
        const float k = std::fabs((x - std::floor(x)) * 6.0f - 3.0f);
        out[i] = val * mixf(1.0f, clamp01(k - 1.0f), sat);
    }
    return out;
}

enum Pal { Thermal, Iron, Rainbow, Arctic, Toxic, NightVision, Mono, Custom };

inline Rgb paletteColor(int p, float h, float shift = 0.0f, float phase = 0.0f, const Rgb& colA = {},
                        const Rgb& colB = {}) {
    if (phase != 0.0f && h > 0.02f) {
        const float x = h * 0.999f + phase;
        h = x - std::floor(x);
    }
    h = clamp01(h + shift * 0.5f * (h >= 0.02f ? 1.0f : 0.0f));
    switch (p) {
        case Thermal:
            return h >= 0.55f ? ramp((h - 0.55f) / 0.45f, ThermalHigh)
                              : ramp(std::min(h / 0.55f, 1.0f), ThermalLow);
        case Iron:
            return ramp(h, IronRamp);
        case Rainbow:
            return h < 0.03f ? Rgb{0.02f, 0.02f, 0.02f}
                             : hsv2rgb(0.72f * (1.0f - h), 0.95f, 0.35f + 0.65f * h);
        case Arctic:
            return ramp(h, ArcticRamp);
        case Toxic:
            return ramp(h, ToxicRamp);
        case NightVision:
            return ramp(h, NightRamp);
        case Mono:
            return {h, h, h};
        default:
            return mix(colA, colB, h);
    }
}

enum Shape { Square, Round, Diamond };

// Coverage of a cell's shape at f (position in the cell, -0.5 to 0.5) for a cell side of cs pixels.
inline float coverage(int shape, float gap, float fx, float fy, float cs) {
    const float hw = 0.5f - 0.5f * gap;
    float sd = 0.0f;
    if (shape == Square) {
        sd = std::max(std::fabs(fx), std::fabs(fy)) - hw;
    } else if (shape == Round) {
        sd = std::sqrt(fx * fx + fy * fy) - hw;
    } else {
        sd = (std::fabs(fx) + std::fabs(fy)) * 0.7071f - 0.8f * hw;
    }
    return clamp01(0.5f - sd * cs);
}

}  // namespace emberplate::model
