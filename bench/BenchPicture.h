// The picture every benchmark draws from: warm and cool areas with detail, so the effect has hot
// cells with marks and cold cells with dots, as in real use.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Opaque RGBA, rows from the top.
std::vector<uint8_t> benchPicture(int32_t width, int32_t height);

}  // namespace bench
