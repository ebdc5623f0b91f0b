#include "EmbeddedEffect.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "EffectSessionOptions.h"

// The effect library's bytes, placed by the build (EmbeddedEffect.c.in).
extern "C" const unsigned char vexlo_embedded_effect_start[];
extern "C" const unsigned char vexlo_embedded_effect_end[];

namespace embedded {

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

// The name the loader gets for the open file fd. The loader keeps the name it was given, and
// debuggers and profilers read the library through it from their own processes, where
// /proc/self/fd/N is one of their own descriptors (gdb then reads a pipe of its own and hangs), so
// the name holds this process's id. In a pid namespace whose /proc is another namespace's (a
// sandbox that did not mount its own), that name leads to another process: /proc/self/fd/N still
// leads to this file here, and only a debugger outside goes without it.
std::string nameForLoader(int fd) {
    const std::string descriptor = "/fd/" + std::to_string(fd);
    const std::string withPid = "/proc/" + std::to_string(getpid()) + descriptor;
    struct stat named {};
    struct stat opened {};
    const bool sameFile = stat(withPid.c_str(), &named) == 0 && fstat(fd, &opened) == 0 &&
                          named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    return sameFile ? withPid : "/proc/self" + descriptor;
}

// A file that holds the library: a memfd, or a temporary file already unlinked. -1 on failure.
int openScratchFile() {
    const int memory = memfd_create("vexlo-ffgl-effect", MFD_CLOEXEC);
    if (memory >= 0) {
        return memory;
    }
    const char* folder = std::getenv("TMPDIR");
    std::string name =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vexlo-ffgl-XXXXXX";
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0) {
        unlink(name.c_str());
    }
    return file;
}

}  // namespace

bool openEmbeddedEffect(ffglhost::HostSession& session, std::string& error) {
    const int fd = openScratchFile();
    if (fd < 0) {
        error = "cannot make a file for the embedded effect";
        return false;
    }
    const size_t size = size_t(vexlo_embedded_effect_end - vexlo_embedded_effect_start);
    const bool written = writeAll(fd, vexlo_embedded_effect_start, size);
    const bool opened = written && session.open(nameForLoader(fd), effectSessionOptions());
    if (!opened) {
        error = !written ? "cannot write the embedded effect" : session.error();
        close(fd);
    }
    // On success the descriptor stays open for the life of the process: the loader knows the library
    // by its path, and a later name of the same descriptor number (another filter of ours) would
    // be taken for this library.
    return opened;
}

}  // namespace embedded
