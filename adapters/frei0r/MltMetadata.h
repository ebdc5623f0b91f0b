// MLT's description of the filter (filter_frei0r.<name>.yml in MLT's data folder), which replaces the
// one MLT would make from the frei0r calls: names as the effect shows them with their group and
// range, options as drop-downs, toggles as checkboxes, colours as colour pickers. The values stay in
// frei0r's 0..1: MLT passes a property's number to the filter unchanged. A drop-down entry carries its
// number first ("0.4 Motion"), which MLT reads as the number.
#pragma once

#include <ParamInfo.h>
#include <PluginDescription.h>

#include <string>
#include <vector>

#include "ParamLayout.h"

namespace frei0r {

std::string mltMetadata(const ffglhost::PluginDescription& effect,
                        const std::vector<ffglhost::ParamInfo>& params,
                        const std::vector<Frei0rParam>& layout, const std::string& filterName);

// The drop-down entries of an option: its frei0r number, a space and the label.
std::vector<std::string> mltOptionEntries(const ffglhost::ParamInfo& option);

}  // namespace frei0r
