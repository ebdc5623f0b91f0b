// The frames the filter must match: ffgl-render run on the same input, at the same size, frame rate
// and parameters. ffgl-render draws frame i at i / fps, as the test host's frames advance.
#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace obstest {

struct FfglReference {
    std::string input;  // a picture, or a numbered sequence such as dir/in-%04d.png
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 32;
    int frames = 1;
    std::vector<std::string> sets;  // "Name=Value" as ffgl-render's --set takes them
    std::string background;         // "#RRGGBB" to lay the frames over; empty: none
    std::string workDir;            // where the frames are written
};

// Throws std::runtime_error when ffgl-render fails or writes fewer frames.
std::vector<Picture> renderReference(const FfglReference& reference);

}  // namespace obstest
