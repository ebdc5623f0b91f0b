/*
 * Takes the text after the last dot of a path, lower-cased, unless that dot sits in a directory
 * name.
 */
#include "FileExtension.h"

#include <cctype>

namespace render {

std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // "dir.v2/clip" gives empty, since the dot comes before the last slash.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

}  // namespace render
