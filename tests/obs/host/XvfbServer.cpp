#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace obstest {

namespace {

// Xvfb writes the display number it took, then a newline, once it accepts clients.
std::string readDisplayNumber(int fd) {
    std::string text;
    pollfd wait{fd, POLLIN, 0};
    // Half a minute: a loaded machine running sanitized tests beside us starts servers slowly.
    while (text.find('\n') == std::string::npos && poll(&wait, 1, 30000) > 0) {
        char chunk[32];
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

XvfbServer::XvfbServer() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("Xvfb: no pipe for its display number");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy: the server keeps only this end.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A 24-bit screen: the default 8-bit one offers no OpenGL visual.
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp", nullptr};
    int failed = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        server = -1;
        throw std::runtime_error("Xvfb could not be started (Debian: xvfb)");
    }
    std::string number = readDisplayNumber(ends[0]);
    close(ends[0]);
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = -1;
        throw std::runtime_error("Xvfb did not say which display it took");
    }
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

}  // namespace obstest
