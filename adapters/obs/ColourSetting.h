// A colour setting as OBS stores it (0xAABBGGRR, a byte a channel) and as the FFGL parameters of its
// group take it: hue, saturation, brightness and alpha (or red, green, blue and alpha), each 0..1.
#pragma once

#include <ColourGroup.h>
#include <ParamInfo.h>

#include <array>
#include <cstdint>
#include <vector>

namespace obsfilter {

// The group's values in parameter order; the alpha entry is unused by a group without one.
using ColourValues = std::array<float, 4>;

ColourValues colourValues(const ffglhost::ColourGroup& group, long long packed);
uint32_t packedColour(const ffglhost::ColourGroup& group, const ColourValues& values);
// The effect's default colour of the group, packed; opaque when the group has no alpha.
uint32_t defaultColour(const std::vector<ffglhost::ParamInfo>& params, const ffglhost::ColourGroup& group);

}  // namespace obsfilter
