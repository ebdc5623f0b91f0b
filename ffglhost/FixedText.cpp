/*
 * Copies a fixed-size field up to its first terminator or its full size.
 */
#include "FixedText.h"

namespace ffglhost {

std::string fixedText(const char* field, size_t size) {
    size_t length = 0;
    while (length < size && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

}  // namespace ffglhost
