/*
 * Maps the effect's table of rows onto host parameter indices and keeps each row's current value
 * in the row's own unit. declareParameters declares the host parameters in table order and fills
 * hostMap, in which a Color row takes four consecutive indices and the audio buffer comes last
 * with row -1. The host setters and getters translate through hostMap into values, colors, texts
 * and eventCounts. The effect-facing accessors read the same storage by row. Float and Integer
 * numbers are normalised to 0..1 for the host until the process-wide ranges flag is set.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "FxPlugin.h"
#include "FxPluginState.h"

namespace fx {

namespace {

// Relaxed is enough: the flag only ever goes from false to true and guards no other data.
std::atomic<bool> rangesSeen{false};

constexpr size_t maxTextBytes = 4096;
// Below this maximum channel the saturation is 0, and below this spread the hue is 0, so greys and
// black have no hue.
constexpr float hsvEpsilon = 0.000001f;

// Writable because GetTextParameter returns char*; it answers for an index outside the map and for
// the audio buffer.
char emptyText[1] = {'\0'};

// Display texts are asked from whatever threads a host likes (its user interface, its automation):
// each thread formats into its own buffer, so a caller's text stays as it got it until its own next
// display call, whichever instance that asks.
thread_local char displayText[32];

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Returns 0 for NaN and for anything not above 0: 1.7 gives 1, -0.2 gives 0.
float clampUnit(float x) {
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f;
}

// Labels between '|' separators, empty pieces included: "" gives one empty label, "a|" gives two.
std::vector<std::string> splitLabels(const char* options) {
    // Starts with one label, so a string without any '|' still yields exactly one label.
    std::vector<std::string> labels(1);
    for (const char* c = orEmpty(options); *c != '\0'; ++c) {
        if (*c == '|') {
            labels.emplace_back();
        } else {
            labels.back().push_back(*c);
        }
    }
    return labels;
}

// Gives hue, saturation and value, each in 0..1, from 0xRRGGBB. For 0xFF8000: r=1, g≈0.502, b=0,
// so hi=1, d=1, saturation 1 and hue 0.502/6≈0.084.
std::array<float, 3> rgbToHsv(uint32_t rgb) {
    const float r = float((rgb >> 16) & 0xFFu) / 255.0f;
    const float g = float((rgb >> 8) & 0xFFu) / 255.0f;
    const float b = float(rgb & 0xFFu) / 255.0f;
    const float hi = std::max({r, g, b});
    const float lo = std::min({r, g, b});
    const float d = hi - lo;
    const float saturation = hi > hsvEpsilon ? d / hi : 0.0f;
    float hue = 0.0f;
    if (d > hsvEpsilon) {
        float h;
        if (hi == r) {
            // fmod keeps the sign, so magenta-side reds come out negative. For 0xFF0080, h≈-0.502,
            // and the correction below turns the hue into ≈0.916.
            h = std::fmod((g - b) / d, 6.0f);
        } else if (hi == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        hue = h / 6.0f;
        if (hue < 0.0f) {
            hue += 1.0f;
        }
    }
    return {hue, saturation, hi};
}

// Whole-number display of a value that may lie far outside int's range (option indices are stored
// unbounded); the conversion must not overflow.
int32_t roundedForDisplay(float v) {
    // Rounds half up: 2.5 gives 3 and -2.5 gives -2. The range checks are done in double, so 3e38
    // gives INT32_MAX rather than an out-of-range conversion.
    const double r = std::floor(double(v) + 0.5);
    if (r >= double(INT32_MAX)) {
        return INT32_MAX;
    }
    if (r <= double(INT32_MIN)) {
        return INT32_MIN;
    }
    return int32_t(r);
}

}  // namespace

bool hostUsesRanges() {
    return rangesSeen.load(std::memory_order_relaxed);
}

void noteHostUsesRanges() {
    rangesSeen.store(true, std::memory_order_relaxed);
}

FxPlugin::State::State(const PluginConfig& pluginConfig) : config(pluginConfig) {
    // A negative paramCount gives zero rows, so every per-row store is empty and hasRow rejects
    // every row.
    const size_t rows = config.paramCount > 0 ? size_t(config.paramCount) : 0;
    values.assign(rows, 0.0f);
    readCeilings.assign(rows, std::numeric_limits<float>::infinity());
    // Four slots per row (hue, saturation, brightness, alpha), indexed 4*row+part. Only Color rows
    // use theirs.
    colors.assign(rows * 4, 0.0f);
    texts.assign(rows, std::string());
    eventCounts.reset(new std::atomic<int32_t>[rows]);
    for (size_t r = 0; r < rows; ++r) {
        eventCounts[r].store(0);
    }
    eventSeen.assign(rows, 0);
}

FxPlugin::FxPlugin(const PluginConfig& pluginConfig)
    : CFFGLPlugin(false), state(std::make_unique<State>(pluginConfig)) {
    // A generator takes no input, and an effect takes exactly one.
    const FFUInt32 inputs = pluginConfig.generator ? 0 : 1;
    SetMinInputs(inputs);
    SetMaxInputs(inputs);
    declareParameters();
}

FxPlugin::~FxPlugin() = default;

void FxPlugin::declareParameters() {
    // e counts host indices and runs ahead of r after a Color row. For rows [Float, Color,
    // Toggle], hostMap becomes {0,0},{1,0},{1,1},{1,2},{1,3},{2,0}.
    FFUInt32 e = 0;
    for (int32_t r = 0; r < state->config.paramCount; ++r) {
        const ParamDesc& d = state->config.params[r];
        const char* group = orEmpty(d.group);
        const FFUInt32 first = e;
        switch (d.kind) {
            case ParamKind::Float:
            case ParamKind::Integer:
                state->values[r] = d.defaultValue;
                SetParamInfo(e, d.name,
                             FFUInt32(d.kind == ParamKind::Float ? FF_TYPE_STANDARD : FF_TYPE_INTEGER),
                             d.defaultValue);
                SetParamRange(e, d.min, d.max);
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            case ParamKind::Toggle:
                state->values[r] = d.defaultValue;
                SetParamInfo(e, d.name, FF_TYPE_BOOLEAN, d.defaultValue > 0.5f);
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            case ParamKind::Option: {
                const std::vector<std::string> labels = splitLabels(d.options);
                state->values[r] = d.defaultValue;
                // Three labels "a|b|c" give a ceiling of 2, which param applies when the effect
                // reads the row.
                state->readCeilings[r] = float(labels.size() - 1);
                SetOptionParamInfo(e, d.name, FFUInt32(labels.size()), d.defaultValue);
                for (size_t k = 0; k < labels.size(); ++k) {
                    SetParamElementInfo(e, FFUInt32(k), labels[k].c_str(), float(k));
                }
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            }
            case ParamKind::Event:
                SetParamInfo(e, d.name, FF_TYPE_EVENT, false);
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            case ParamKind::Text:
                state->texts[r] = orEmpty(d.options);
                SetParamInfo(e, d.name, FF_TYPE_TEXT, state->texts[r].c_str());
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            case ParamKind::Color: {
                const std::array<float, 3> hsv = rgbToHsv(d.color);
                state->colors[4 * size_t(r) + 0] = hsv[0];
                state->colors[4 * size_t(r) + 1] = hsv[1];
                state->colors[4 * size_t(r) + 2] = hsv[2];
                state->colors[4 * size_t(r) + 3] = 1.0f;
                const std::string stem = orEmpty(d.name);
                SetParamInfo(e, stem.c_str(), FF_TYPE_HUE, hsv[0]);
                state->hostMap.push_back({r, 0});
                SetParamInfo(e + 1, (stem + "_saturation").c_str(), FF_TYPE_SATURATION, hsv[1]);
                state->hostMap.push_back({r, 1});
                SetParamInfo(e + 2, (stem + "_brightness").c_str(), FF_TYPE_BRIGHTNESS, hsv[2]);
                state->hostMap.push_back({r, 2});
                SetParamInfo(e + 3, (stem + "_alpha").c_str(), FF_TYPE_ALPHA, 1.0f);
                state->hostMap.push_back({r, 3});
                e += 4;
                break;
            }
            case ParamKind::File: {
                std::vector<std::string> extensions;
                if (d.options != nullptr) {
                    extensions.emplace_back(d.options);
                }
                SetFileParamInfo(e, d.name, extensions, "");
                state->hostMap.push_back({r, 0});
                e += 1;
                break;
            }
            // An unknown kind declares nothing and adds no hostMap entry, so later host indices
            // stay contiguous.
            default:
                break;
        }
        if (group[0] != '\0') {
            // The group goes to every host parameter the row declared, all four for a Color row.
            for (FFUInt32 p = first; p < e; ++p) {
                SetParamGroup(p, group);
            }
        }
    }
    if (state->config.audioInput) {
        // Declared after every row, so its host index equals the number of host parameters the
        // table declared.
        state->audioParam = int32_t(e);
        SetBufferParamInfo(e, "Audio FFT", 2048, FF_USAGE_FFT);
        state->hostMap.push_back({-1, 0});
    }
}

FFResult FxPlugin::SetFloatParameter(FFUInt32 index, float x) {
    if (index >= state->hostMap.size()) {
        return FF_FAIL;
    }
    const HostParamRef ref = state->hostMap[index];
    // The audio buffer has no row. A float set on it is accepted but stored nowhere.
    if (ref.row < 0) {
        return FF_SUCCESS;
    }
    if (!std::isfinite(x)) {
        return FF_FAIL;
    }
    const ParamDesc& d = state->config.params[ref.row];
    RelaxedFloat& value = state->values[size_t(ref.row)];
    switch (d.kind) {
        case ParamKind::Float:
        case ParamKind::Integer:
            // Without ranges the host sends 0..1. With min 10 and max 20, 0.25 becomes 12.5. An
            // Integer row then rounds 12.5 to 13. With ranges, 25 is clamped to 20.
            if (!hostUsesRanges()) {
                x = clampUnit(x) * (d.max - d.min) + d.min;
            }
            x = std::min(std::max(x, d.min), d.max);
            if (d.kind == ParamKind::Integer) {
                x = std::floor(x + 0.5f);
            }
            value = x;
            break;
        case ParamKind::Toggle:
            value = x > 0.5f ? 1.0f : 0.0f;
            break;
        case ParamKind::Option:
            // Negative values become 0, and 2.4 becomes 2. There is no upper bound here, so param
            // caps the value when the effect reads it.
            value = x > 0.0f ? std::floor(x + 0.5f) : 0.0f;
            break;
        case ParamKind::Event:
            // Counts rising edges only. A repeated 1 adds nothing, and 0 then 1 counts again.
            if (x > 0.5f && value <= 0.5f) {
                state->eventCounts[size_t(ref.row)].fetch_add(1);
            }
            value = x;
            break;
        case ParamKind::Color:
            state->colors[4 * size_t(ref.row) + size_t(ref.part)] = clampUnit(x);
            break;
        // Text and File rows take no float, so the host gets FF_FAIL for them.
        default:
            return FF_FAIL;
    }
    return FF_SUCCESS;
}

float FxPlugin::GetFloatParameter(FFUInt32 index) {
    if (index >= state->hostMap.size() || state->hostMap[index].row < 0) {
        return 0.0f;
    }
    const HostParamRef ref = state->hostMap[index];
    const ParamDesc& d = state->config.params[ref.row];
    const ParamKind kind = d.kind;
    if (kind == ParamKind::Color) {
        return state->colors[4 * size_t(ref.row) + size_t(ref.part)];
    }
    const float v = state->values[size_t(ref.row)];
    // This is the inverse of the mapping in SetFloatParameter: 12.5 with range 10..20 reports
    // 0.25. A range with max <= min reports the raw value.
    if ((kind == ParamKind::Float || kind == ParamKind::Integer) && !hostUsesRanges() && d.max > d.min) {
        return (v - d.min) / (d.max - d.min);
    }
    return v;
}

char* FxPlugin::GetParameterDisplay(FFUInt32 index) {
    if (index >= state->hostMap.size() || state->hostMap[index].row < 0) {
        displayText[0] = '\0';
        return displayText;
    }
    const HostParamRef ref = state->hostMap[index];
    const ParamKind kind = state->config.params[ref.row].kind;
    const float v = state->values[size_t(ref.row)];
    switch (kind) {
        case ParamKind::Text:
        case ParamKind::File:
            // Returns the row's text buffer instead of displayText.
            return GetTextParameter(index);
        case ParamKind::Color:
            // Shows the component this host index addresses, not the row's value.
            std::snprintf(displayText, sizeof displayText, "%.2f",
                          double(state->colors[4 * size_t(ref.row) + size_t(ref.part)]));
            break;
        case ParamKind::Integer:
        case ParamKind::Toggle:
        case ParamKind::Option:
        case ParamKind::Event:
            std::snprintf(displayText, sizeof displayText, "%d", int(roundedForDisplay(v)));
            break;
        default:
            std::snprintf(displayText, sizeof displayText, "%.2f", double(v));
            break;
    }
    return displayText;
}

FFResult FxPlugin::SetTextParameter(FFUInt32 index, const char* value) {
    if (index >= state->hostMap.size() || state->hostMap[index].row < 0) {
        return FF_FAIL;
    }
    const char* text = orEmpty(value);
    // Read no further than the limit: the host's text need not end within any bound we know.
    size_t length = 0;
    // Text longer than 4096 bytes is stored cut at 4096.
    while (length < maxTextBytes && text[length] != '\0') {
        ++length;
    }
    std::lock_guard<std::mutex> lock(state->textLock);
    state->texts[size_t(state->hostMap[index].row)].assign(text, length);
    return FF_SUCCESS;
}

char* FxPlugin::GetTextParameter(FFUInt32 index) {
    if (index >= state->hostMap.size() || state->hostMap[index].row < 0) {
        return emptyText;
    }
    std::lock_guard<std::mutex> lock(state->textLock);
    // Returns the row's stored buffer itself, not a copy.
    return state->texts[size_t(state->hostMap[index].row)].data();
}

float FxPlugin::param(int32_t row) const {
    // Hosts may store any option index; effects get one of their labels, the last for anything past it.
    return state->hasRow(row) ? std::min(float(state->values[size_t(row)]), state->readCeilings[size_t(row)])
                              : 0.0f;
}

void FxPlugin::publish(int32_t row, float value) {
    if (state->hasRow(row)) {
        // The host reads this value back through GetFloatParameter, so a Float row is normalised
        // for it while ranges are unused.
        state->values[size_t(row)] = value;
    }
}

bool FxPlugin::consumeEvent(int32_t row) {
    if (!state->hasRow(row)) {
        return false;
    }
    // Triggers between two calls collapse into one true. If seen is 2 and count is 5, the call
    // answers true and seen becomes 5, which consumedTriggers then reports.
    const int32_t count = state->eventCounts[size_t(row)].load();
    if (count == state->eventSeen[size_t(row)]) {
        return false;
    }
    state->eventSeen[size_t(row)] = count;
    return true;
}

int32_t FxPlugin::consumedTriggers(int32_t row) const {
    return state->hasRow(row) ? state->eventSeen[size_t(row)] : 0;
}

std::string FxPlugin::text(int32_t row) const {
    if (!state->hasRow(row)) {
        return std::string();
    }
    std::lock_guard<std::mutex> lock(state->textLock);
    return state->texts[size_t(row)];
}

std::array<float, 4> FxPlugin::color(int32_t row) const {
    if (!state->hasRow(row)) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const RelaxedFloat* c = &state->colors[4 * size_t(row)];
    const float h = c[0], s = c[1], v = c[2], a = c[3];
    // The fractional part wraps the hue into 0..1. For h≈0.084, s=1, v=1: h6≈0.502, i=0, p=0 and
    // t≈0.502, so sector 0 gives {1, 0.502, 0, a}.
    const float h6 = (h - std::floor(h)) * 6.0f;
    const float i = std::floor(h6);
    const float f = h6 - i;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // The % 6 folds i back into sectors 0..5.
    switch (int(i) % 6) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

}  // namespace fx
