#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace render {

AtomicFile::AtomicFile(std::string finalPath, const std::string& suffix) : final_(std::move(finalPath)) {
    size_t slash = final_.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : final_.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? final_ : final_.substr(slash + 1);
    std::string pattern = dir + "." + base + ".part-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("cannot write '" + final_ + "': " + std::strerror(errno));
    // mkstemps makes the file private; an output should get the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temp_ = name.data();
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : final_(std::move(other.final_)), temp_(std::move(other.temp_)) {
    other.temp_.clear();
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::commit() {
    if (temp_.empty()) throw std::runtime_error("'" + final_ + "' was already finished");
    if (std::rename(temp_.c_str(), final_.c_str()) != 0)
        throw std::runtime_error("cannot rename '" + temp_ + "' to '" + final_ +
                                 "': " + std::strerror(errno));
    temp_.clear();
}

void AtomicFile::discard() {
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace render
