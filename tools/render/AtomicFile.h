// An output written under a temporary name beside its final path and renamed into place only when
// complete, so an interrupted or failed run never leaves a file that looks finished.
#pragma once

#include <string>

namespace render {

class AtomicFile {
public:
    // Creates the temporary file (empty) beside finalPath; suffix keeps the extension visible to
    // programs that choose a format by it. Throws std::runtime_error when the directory is not writable.
    explicit AtomicFile(std::string finalPath, const std::string& suffix = {});
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    AtomicFile(AtomicFile&& other) noexcept;
    // Removes the temporary file unless it was committed.
    ~AtomicFile();

    const std::string& tempPath() const { return tempFile; }
    const std::string& finalPath() const { return finalFile; }
    // Renames the temporary file to the final path; throws on failure.
    void commit();
    void discard();

private:
    std::string finalFile;
    std::string tempFile;
};

}  // namespace render
