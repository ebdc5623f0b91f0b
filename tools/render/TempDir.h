// A private scratch directory (for a video's extracted sound), removed with everything in it.
#pragma once

#include <string>

namespace render {

class TempDir {
public:
    // Throws std::runtime_error when none can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dirPath; }

private:
    std::string dirPath;
};

}  // namespace render
