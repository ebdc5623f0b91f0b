/*
 * Creates a uniquely named hidden temporary file beside the final path. commit renames it over the
 * final path, and discard or the destructor deletes it instead. An empty tempFile marks an object
 * whose file was committed, discarded or moved away.
 */
#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace render {

AtomicFile::AtomicFile(std::string finalPath, const std::string& suffix) : finalFile(std::move(finalPath)) {
    size_t slash = finalFile.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : finalFile.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? finalFile : finalFile.substr(slash + 1);
    // For "out/a.mp4" with suffix ".mp4" the pattern is "out/.a.mp4.part-XXXXXX.mp4". mkstemps
    // replaces the six X's and keeps the suffix.
    std::string pattern = dir + "." + base + ".part-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        throw std::runtime_error("cannot write '" + finalFile + "': " + std::strerror(errno));
    }
    // mkstemps makes the file private; an output should get the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    tempFile = name.data();
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : finalFile(std::move(other.finalFile)), tempFile(std::move(other.tempFile)) {
    // Clearing other's name stops its destructor from removing the file this object now owns.
    other.tempFile.clear();
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::commit() {
    if (tempFile.empty()) {
        throw std::runtime_error("'" + finalFile + "' was already finished");
    }
    // The temporary name sits in the same directory, so the rename stays on one filesystem and
    // replaces any existing final file in a single step.
    if (std::rename(tempFile.c_str(), finalFile.c_str()) != 0) {
        throw std::runtime_error("cannot rename '" + tempFile + "' to '" + finalFile +
                                 "': " + std::strerror(errno));
    }
    tempFile.clear();
}

void AtomicFile::discard() {
    if (!tempFile.empty()) {
        std::remove(tempFile.c_str());
        tempFile.clear();
    }
}

}  // namespace render
