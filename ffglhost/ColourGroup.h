// The FFGL parameters that hosts show as one colour: a hue, saturation and brightness (or a red,
// green and blue) in a row, with the alpha that follows them when there is one.
#pragma once

#include <cstddef>
#include <vector>

#include "ParamInfo.h"

namespace ffglhost {

struct ColourGroup {
    bool hsb = false;  // hue, saturation, brightness; otherwise red, green, blue
    size_t first = 0;  // position in the parameter list
    size_t count = 0;  // 0 when no colour starts there; 3, or 4 with an alpha
    bool hasAlpha() const { return count == 4; }
};

// The colour whose first part is params[at]; count 0 when params[at] does not begin a whole one.
ColourGroup colourGroupAt(const std::vector<ParamInfo>& params, size_t at);

}  // namespace ffglhost
