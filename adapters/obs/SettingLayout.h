// Which OBS setting carries which of the effect's parameters, as the properties show them and the
// settings read them back. The setting's key is the FFGL name of its first parameter, so scene
// collections keep their values across versions of the effect.
//  - standard: a number in the parameter's real range; integer: a whole number;
//  - boolean: on or off; event: no setting, a button fires it;
//  - option: the chosen element's label, which stays right when elements are added or reordered;
//  - hue, saturation, brightness and alpha in a row (or red, green, blue, alpha): one colour, an
//    obs_data colour 0xAABBGGRR; without an alpha the colour is opaque;
//  - text and file: a string;
//  - buffers (the audio spectrum) are fed by the filter, not set by the user.
#pragma once

#include <ColourGroup.h>
#include <ParamInfo.h>

#include <vector>

namespace obsfilter {

enum class SettingKind { Number, Whole, Toggle, Event, Option, Colour, Text, File };

struct Setting {
    SettingKind kind = SettingKind::Number;
    size_t at = 0;                 // position of its (first) parameter in the list
    ffglhost::ColourGroup colour;  // Colour
};

std::vector<Setting> settingLayout(const std::vector<ffglhost::ParamInfo>& params);

}  // namespace obsfilter
