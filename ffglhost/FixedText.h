// Text in the fixed-size character fields of the plugin's records (its name, its four-character ID):
// terminated when shorter than the field, not when it fills it.
#pragma once

#include <cstddef>
#include <string>

namespace ffglhost {

// The characters up to the first terminator, or all size of them when there is none.
std::string fixedText(const char* field, size_t size);

}  // namespace ffglhost
