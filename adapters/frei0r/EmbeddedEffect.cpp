#include "EmbeddedEffect.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "EffectSessionOptions.h"

// The effect library's bytes, placed by the build (EmbeddedEffect.c.in).
extern "C" const unsigned char vexlo_embedded_effect_start[];
extern "C" const unsigned char vexlo_embedded_effect_end[];

namespace frei0r {

namespace {

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// A file that holds the library: a memfd, or a temporary file already unlinked. -1 on failure.
int openScratchFile(std::string& path) {
    const int memory = memfd_create("vexlo-ffgl-effect", MFD_CLOEXEC);
    if (memory >= 0) {
        path = "/proc/self/fd/" + std::to_string(memory);
        return memory;
    }
    const char* folder = std::getenv("TMPDIR");
    std::string name =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vexlo-ffgl-XXXXXX";
    const int file = mkstemp(name.data());
    if (file < 0) {
        return -1;
    }
    path = "/proc/self/fd/" + std::to_string(file);
    unlink(name.c_str());
    return file;
}

}  // namespace

bool openEmbeddedEffect(ffglhost::HostSession& session, std::string& error) {
    std::string path;
    const int fd = openScratchFile(path);
    if (fd < 0) {
        error = "cannot make a file for the embedded effect";
        return false;
    }
    const size_t size = size_t(vexlo_embedded_effect_end - vexlo_embedded_effect_start);
    const bool opened =
        writeAll(fd, vexlo_embedded_effect_start, size) && session.open(path, effectSessionOptions());
    if (!opened) {
        error = session.error().empty() ? "cannot write the embedded effect" : session.error();
        close(fd);
    }
    // On success the descriptor stays open for the life of the process: the loader knows the library
    // by its path, and a later "/proc/self/fd/N" with the same number (another filter of ours) would be
    // taken for this library.
    return opened;
}

}  // namespace frei0r
