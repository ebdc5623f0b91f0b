/*
 * Reverses row order while copying, one memcpy per row; for example, with 3 rows, source row 0
 * lands at target row 2.
 */
#include "FlippedRows.h"

#include <cstdint>
#include <cstring>

namespace ffglhost {

void copyRowsFlipped(const void* from, void* to, size_t rowBytes, size_t rows) {
    const auto* source = static_cast<const uint8_t*>(from);
    auto* target = static_cast<uint8_t*>(to);
    for (size_t row = 0; row < rows; ++row) {
        std::memcpy(target + (rows - 1 - row) * rowBytes, source + row * rowBytes, rowBytes);
    }
}

}  // namespace ffglhost
