/*
 * Makes a uniquely named directory under TMPDIR, or under /tmp when that is unset or empty, and on
 * destruction unlinks the directory's entries before removing it.
 */
#include "TempDir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace render {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ffgl-render-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory: " + std::string(std::strerror(errno)));
    }
    dirPath = name.data();
}

TempDir::~TempDir() {
    if (DIR* dir = ::opendir(dirPath.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            // Only entries one level deep are unlinked before the rmdir.
            if (name != "." && name != "..") {
                ::unlink((dirPath + "/" + name).c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(dirPath.c_str());
}

}  // namespace render
