// Numbered file names such as frames/f_%04d.png: one integer conversion and no other '%'. Only the
// conversion itself reaches snprintf, so a name can never act as a format string.
#pragma once

#include <string>

namespace render {

bool isFramePattern(const std::string& path);
std::string expandFramePattern(const std::string& pattern, int index);

}  // namespace render
