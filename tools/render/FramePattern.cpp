/*
 * Recognises a path with exactly one %Nd conversion, and expands it by handing only that
 * conversion to snprintf and joining the surrounding text back on.
 */
#include "FramePattern.h"

#include <cctype>
#include <cstdio>

namespace render {

bool isFramePattern(const std::string& path) {
    size_t p = path.find('%');
    if (p == std::string::npos) {
        return false;
    }
    size_t i = p + 1;
    while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) {
        ++i;
    }
    // At most two characters may sit between '%' and 'd': "%04d" passes, while "%004d", "%x" and a
    // second '%' fail.
    return i < path.size() && i - p <= 3 && path[i] == 'd' && path.find('%', i) == std::string::npos;
}

std::string expandFramePattern(const std::string& pattern, int index) {
    size_t p = pattern.find('%');
    // Relies on the pattern having passed isFramePattern, so both p and d are found.
    size_t d = pattern.find('d', p);
    char number[32];
    std::snprintf(number, sizeof number, pattern.substr(p, d - p + 1).c_str(), index);
    return pattern.substr(0, p) + number + pattern.substr(d + 1);
}

}  // namespace render
