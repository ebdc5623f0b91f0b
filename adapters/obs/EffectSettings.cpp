/*
 * Keeps one slot per value the effect takes, built once from settingLayout in layout order.
 * Numbers hold sliders, toggles, options and each part of a colour; texts hold text and file
 * settings; events hold buttons; firstSlot gives each layout entry its first slot. read and fire
 * write slots under the lock from OBS's threads; apply, on the graphics thread, sends the marked
 * slots and clears their marks. Every slot starts marked, and resendAll marks all numbers and
 * texts again.
 */
#include "EffectSettings.h"

#include <algorithm>
#include <cmath>

#include "ColourSetting.h"
#include "FilterKeys.h"

namespace obsfilter {

namespace {

// The bounds are ordered first, so reversed bounds still clamp; 7.0 in a range of 0 to 5 gives 5,
// and NaN or infinity gives the default.
float inRange(double value, const ffglhost::ParamInfo& p) {
    if (!std::isfinite(value)) {
        return p.defaultValue;
    }
    return float(std::clamp(value, double(std::min(p.min, p.max)), double(std::max(p.min, p.max))));
}

// The first element with that label wins; a null label, or one no element has, gives the default.
float optionValue(const ffglhost::ParamInfo& p, const char* label) {
    for (const ffglhost::ParamElement& element : p.elements) {
        if (label && element.label == label) {
            return element.value;
        }
    }
    return p.defaultValue;
}

}  // namespace

EffectSettings::EffectSettings(const std::vector<ffglhost::ParamInfo>& parameters)
    : params(parameters), layout(settingLayout(parameters)), bpm(keys::defaultBpm) {
    for (const Setting& setting : layout) {
        const ffglhost::ParamInfo& p = params[setting.at];
        switch (setting.kind) {
            case SettingKind::Text:
            case SettingKind::File:
                firstSlot.push_back(texts.size());
                // A text slot starts with the parameter's default text, marked to be sent.
                texts.push_back({p.index, p.defaultText, true});
                break;
            case SettingKind::Event:
                firstSlot.push_back(events.size());
                events.push_back({p.index, p.name, false, false});
                break;
            case SettingKind::Colour:
                firstSlot.push_back(numbers.size());
                // A colour takes count consecutive parameters from colour.first, one number slot
                // each, so its firstSlot entry points at the first part.
                for (size_t k = 0; k < setting.colour.count; ++k) {
                    const ffglhost::ParamInfo& part = params[setting.colour.first + k];
                    numbers.push_back({part.index, part.defaultValue, true});
                }
                break;
            default:
                firstSlot.push_back(numbers.size());
                numbers.push_back({p.index, p.defaultValue, true});
                break;
        }
    }
}

// Marks a slot only when its value differs, so reading identical settings sends nothing; a slot
// already marked stays marked until apply.
void EffectSettings::setNumber(size_t slot, float value) {
    NumberSlot& number = numbers[slot];
    if (number.value != value) {
        number.value = value;
        number.changed = true;
    }
}

void EffectSettings::readSetting(obs_data_t* settings, const Setting& setting) {
    const ffglhost::ParamInfo& p = params[setting.at];
    const char* key = p.name.c_str();
    // The entry's position in layout, found by pointer difference, picks its slot; setting must
    // therefore be an element of layout itself, not a copy.
    const size_t slot = firstSlot[size_t(&setting - layout.data())];
    switch (setting.kind) {
        case SettingKind::Number:
            setNumber(slot, inRange(obs_data_get_double(settings, key), p));
            break;
        case SettingKind::Whole:
            setNumber(slot, inRange(double(obs_data_get_int(settings, key)), p));
            break;
        case SettingKind::Toggle:
            setNumber(slot, obs_data_get_bool(settings, key) ? 1.0f : 0.0f);
            break;
        case SettingKind::Option:
            setNumber(slot, optionValue(p, obs_data_get_string(settings, key)));
            break;
        case SettingKind::Colour: {
            const ColourValues values = colourValues(setting.colour, obs_data_get_int(settings, key));
            for (size_t k = 0; k < setting.colour.count; ++k) {
                setNumber(slot + k, values[k]);
            }
            break;
        }
        case SettingKind::Text:
        case SettingKind::File: {
            const char* text = obs_data_get_string(settings, key);
            TextSlot& slotText = texts[slot];
            // A null string reads as empty.
            if (slotText.value != (text ? text : "")) {
                slotText.value = text ? text : "";
                slotText.changed = true;
            }
            break;
        }
        case SettingKind::Event:
            break;
    }
}

void EffectSettings::read(obs_data_t* settings) {
    // Read before the lock is taken; NaN or infinity gives the default tempo, and any other value
    // is clamped between keys::minBpm and keys::maxBpm.
    const double tempo = obs_data_get_double(settings, keys::bpm);
    std::lock_guard<std::mutex> hold(lock);
    for (const Setting& setting : layout) {
        readSetting(settings, setting);
    }
    bpm = std::isfinite(tempo) ? std::clamp(tempo, keys::minBpm, keys::maxBpm) : keys::defaultBpm;
}

bool EffectSettings::fire(const char* name) {
    std::lock_guard<std::mutex> hold(lock);
    for (EventSlot& event : events) {
        // A null name matches nothing; otherwise the first event with that name is fired.
        if (name && event.name == name) {
            event.fired = true;
            return true;
        }
    }
    return false;
}

void EffectSettings::apply(ffglhost::HostInstance& instance, double seconds) {
    std::lock_guard<std::mutex> hold(lock);
    for (NumberSlot& number : numbers) {
        if (number.changed) {
            instance.setFloat(number.index, number.value);
            number.changed = false;
        }
    }
    for (TextSlot& text : texts) {
        if (text.changed) {
            instance.setText(text.index, text.value.c_str());
            text.changed = false;
        }
    }
    // A fired event is sent as 1 on one apply and as 0 on the next, so a press lasts one frame;
    // two presses between applies give one rise.
    for (EventSlot& event : events) {
        if (event.fired) {
            instance.setFloat(event.index, 1.0f);
            event.fired = false;
            event.raised = true;
        } else if (event.raised) {
            instance.setFloat(event.index, 0.0f);
            event.raised = false;
        }
    }
    // The beat is sent every frame, whether or not anything changed.
    instance.setBeat(float(bpm), barPhase(seconds, bpm));
}

// Events are not marked: a pending press still goes out on the next apply, and a raised one is
// still lowered.
void EffectSettings::resendAll() {
    std::lock_guard<std::mutex> hold(lock);
    for (NumberSlot& number : numbers) {
        number.changed = true;
    }
    for (TextSlot& text : texts) {
        text.changed = true;
    }
}

float EffectSettings::barPhase(double seconds, double bpm) {
    // Four beats make a bar: at 120 bpm and 3 seconds, bars is 1.5 and the phase 0.5.
    const double bars = seconds * bpm / 240.0;
    if (!std::isfinite(bars)) {
        // A NaN or infinite time or tempo gives phase 0.
        return 0.0f;
    }
    const float phase = float(bars - std::floor(bars));
    // A phase a hair below 1 rounds up to 1 as a float: that is the next bar's start.
    return phase < 1.0f ? phase : 0.0f;
}

}  // namespace obsfilter
