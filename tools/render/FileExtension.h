// The extension of a file name, which decides how the render command reads or writes the file.
#pragma once

#include <string>

namespace render {

// Lower case and without the dot ("PNG" and "png" alike); empty when the last part of the path has
// no dot.
std::string extensionOf(const std::string& path);

}  // namespace render
