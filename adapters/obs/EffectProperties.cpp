/*
 * Turns each entry of settingLayout into the OBS property and the default that fit its kind, with
 * the parameter's name as both key and label. addEffectProperties and setEffectDefaults walk the
 * same layout, so each default lands on the key its property uses; events get a button and no
 * default. A parameter with an FFGL group goes into a property group keyed by keys::groupPrefix
 * and the group's name, made when that group's first setting arrives.
 */
#include "EffectProperties.h"

#include <obs-data.h>

#include <cmath>
#include <string>

#include "ColourSetting.h"
#include "FilterKeys.h"
#include "SettingLayout.h"

namespace obsfilter {

namespace {

// Labels are both shown and stored, so a saved option holds its label, which EffectSettings maps
// back to a number.
void addOption(obs_properties_t* props, const ffglhost::ParamInfo& p) {
    obs_property_t* list = obs_properties_add_list(props, p.name.c_str(), p.name.c_str(), OBS_COMBO_TYPE_LIST,
                                                   OBS_COMBO_FORMAT_STRING);
    for (const ffglhost::ParamElement& element : p.elements) {
        obs_property_list_add_string(list, element.label.c_str(), element.label.c_str());
    }
}

void addSetting(obs_properties_t* props, const std::vector<ffglhost::ParamInfo>& params,
                const Setting& setting, obs_property_clicked_t onEvent) {
    // setting.at indexes params; the parameter's name is the key EffectSettings reads back.
    const ffglhost::ParamInfo& p = params[setting.at];
    const char* name = p.name.c_str();
    switch (setting.kind) {
        case SettingKind::Number:
            obs_properties_add_float_slider(props, name, name, p.min, p.max, sliderStep(p.min, p.max));
            break;
        case SettingKind::Whole:
            // The range is rounded inward: min 0.5 and max 9.7 give a slider from 1 to 9, so every
            // offered value lies in range.
            obs_properties_add_int_slider(props, name, name, int(std::ceil(p.min)), int(std::floor(p.max)),
                                          1);
            break;
        case SettingKind::Toggle:
            obs_properties_add_bool(props, name, name);
            break;
        case SettingKind::Event:
            obs_properties_add_button(props, name, name, onEvent);
            break;
        case SettingKind::Option:
            addOption(props, p);
            break;
        case SettingKind::Colour:
            // An alpha picker only when the colour has an alpha part.
            if (setting.colour.hasAlpha()) {
                obs_properties_add_color_alpha(props, name, name);
            } else {
                obs_properties_add_color(props, name, name);
            }
            break;
        case SettingKind::Text:
            obs_properties_add_text(props, name, name, OBS_TEXT_DEFAULT);
            break;
        case SettingKind::File:
            obs_properties_add_path(props, name, name, OBS_PATH_FILE, nullptr, nullptr);
            break;
    }
}

}  // namespace

// Span 5 gives log10(0.005) of about -2.3, floor -3, step 0.001 and 5000 steps; span 1000 gives
// log10(1), floor 0 and step 1.
double sliderStep(float min, float max) {
    const double span = std::fabs(double(max) - double(min));
    // A zero, NaN or infinite span falls back to 0.001.
    if (!(span > 0.0) || !std::isfinite(span)) {
        return 0.001;
    }
    // The small nudge keeps a span of exactly a power of ten from falling one decade short.
    return std::pow(10.0, std::floor(std::log10(span / 1000.0) + 1e-9));
}

void addEffectProperties(obs_properties_t* props, const std::vector<ffglhost::ParamInfo>& params,
                         obs_property_clicked_t onEvent) {
    // Properties are added in the layout's order.
    for (const Setting& setting : settingLayout(params)) {
        const std::string& group = params[setting.at].group;
        if (group.empty()) {
            addSetting(props, params, setting, onEvent);
            continue;
        }
        const std::string groupName = keys::groupPrefix + group;
        // A group already added is found by its name and extended, so later members join the first
        // one's group wherever they stand in the layout.
        obs_property_t* existing = obs_properties_get(props, groupName.c_str());
        obs_properties_t* members = existing ? obs_property_group_content(existing) : nullptr;
        if (!members) {
            members = obs_properties_create();
            if (!obs_properties_add_group(props, groupName.c_str(), group.c_str(), OBS_GROUP_NORMAL,
                                          members)) {
                // OBS refuses a group whose members' names clash with names already there.
                obs_properties_destroy(members);
                // The setting then goes at the top level instead.
                members = props;
            }
        }
        addSetting(members, params, setting, onEvent);
    }
}

void setEffectDefaults(obs_data_t* settings, const std::vector<ffglhost::ParamInfo>& params) {
    for (const Setting& setting : settingLayout(params)) {
        const ffglhost::ParamInfo& p = params[setting.at];
        const char* name = p.name.c_str();
        switch (setting.kind) {
            case SettingKind::Number:
                obs_data_set_default_double(settings, name, p.defaultValue);
                break;
            case SettingKind::Whole:
                // Rounded to nearest, halves away from zero: a default of 2.5 gives 3.
                obs_data_set_default_int(settings, name, std::llround(p.defaultValue));
                break;
            case SettingKind::Toggle:
                // A toggle is on by default only when the default is above one half.
                obs_data_set_default_bool(settings, name, p.defaultValue > 0.5f);
                break;
            case SettingKind::Event:
                break;
            case SettingKind::Option:
                for (const ffglhost::ParamElement& element : p.elements) {
                    // The first element whose value equals the default exactly gives the label;
                    // when none does, no default is set.
                    if (element.value == p.defaultValue) {
                        obs_data_set_default_string(settings, name, element.label.c_str());
                        break;
                    }
                }
                break;
            case SettingKind::Colour:
                // The colour's default is packed into one integer by defaultColour.
                obs_data_set_default_int(settings, name, defaultColour(params, setting.colour));
                break;
            case SettingKind::Text:
            case SettingKind::File:
                obs_data_set_default_string(settings, name, p.defaultText.c_str());
                break;
        }
    }
}

}  // namespace obsfilter
