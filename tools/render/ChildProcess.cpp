/*
 * Starts a program with posix_spawnp, wires its stdin and stdout to optional pipes and its stderr
 * to an unlinked temporary file, and tracks the pid and descriptors until the child is reaped.
 * Callers write, read, close stdin to end the input, and then wait. kill and the destructor force
 * the same reaping. The stderr file outlives wait, so lastErrorLine still works afterwards.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace render {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// An unlinked temporary file: the child's stderr, kept only for the error message.
int anonymousFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/ffgl-render-err-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Unlinking at once leaves the file reachable only through fd, so it vanishes when fd is
    // closed.
    if (fd >= 0) {
        ::unlink(name.data());
    }
    return fd;
}

}  // namespace

// The members start at their defaults of -1, so the assignment finds nothing of its own to kill or
// close.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child this object held is killed and reaped before the other one is taken over.
        kill();
        closeFd(stderrFd);
        childPid = other.childPid;
        stdinFd = other.stdinFd;
        stdoutFd = other.stdoutFd;
        stderrFd = other.stderrFd;
        exitStatus = other.exitStatus;
        other.childPid = -1;
        other.stdinFd = other.stdoutFd = other.stderrFd = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    kill();
    closeFd(stderrFd);
}

ChildProcess ChildProcess::spawn(const std::vector<std::string>& argv, Stdio stdio) {
    if (argv.empty()) {
        throw std::runtime_error("no program to run");
    }
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    ChildProcess child;
    // Closes each pipe end opened so far and throws. The local child's destructor closes the
    // stderr file.
    auto fail = [&](const std::string& what, int error) {
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        throw std::runtime_error("cannot start " + argv[0] + ": " + what + ": " + std::strerror(error));
    };
    if (stdio.pipeIn && ::pipe2(inPipe, O_CLOEXEC) != 0) {
        fail("pipe", errno);
    }
    if (stdio.pipeOut && ::pipe2(outPipe, O_CLOEXEC) != 0) {
        fail("pipe", errno);
    }
    // A failure here is not fatal: stderr then goes to /dev/null and lastErrorLine answers empty.
    child.stderrFd = anonymousFile();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdio.pipeIn) {
        // dup2 onto fd 0 gives a copy without close-on-exec, while the O_CLOEXEC originals close
        // at exec, so the child keeps only its standard descriptors.
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (stdio.pipeOut) {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (child.stderrFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, child.stderrFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }

    // The child must die of a broken pipe as usual even though we ignore SIGPIPE ourselves.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        fail("spawn", rc);
    }

    // Closing our copies of the child's ends lets end of file reach each side: the child sees it
    // on stdin after closeStdin, and we see it on stdout when the child exits.
    closeFd(inPipe[0]);
    closeFd(outPipe[1]);
    child.childPid = pid;
    child.stdinFd = inPipe[1];
    child.stdoutFd = outPipe[0];
    return child;
}

bool ChildProcess::writeAll(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0 && stdinFd >= 0) {
        ssize_t n = ::write(stdinFd, p, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return size == 0;
}

bool ChildProcess::readExact(void* data, size_t size) {
    char* p = static_cast<char*>(data);
    // A read of 0 bytes means end of stream and answers false, even if some bytes were already
    // stored in data.
    while (size > 0 && stdoutFd >= 0) {
        ssize_t n = ::read(stdoutFd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return size == 0;
}

std::string ChildProcess::readRest(size_t limit) {
    std::string text;
    char buffer[4096];
    // The loop stops at end of stream or once limit is reached. The last read can go up to 4095
    // bytes past limit.
    while (stdoutFd >= 0 && text.size() < limit) {
        ssize_t n = ::read(stdoutFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

void ChildProcess::closeStdin() {
    closeFd(stdinFd);
}

void ChildProcess::closeFds() {
    closeFd(stdinFd);
    closeFd(stdoutFd);
}

int ChildProcess::wait() {
    // Closing our pipe ends first lets a child that is blocked reading stdin see end of file and
    // finish.
    closeFds();
    if (childPid > 0) {
        int status = 0;
        while (::waitpid(childPid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by SIGKILL (9) answers 137, and a normal exit answers its code. With no
        // child left, the stored status is answered again, or -1 if no child was ever reaped.
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        childPid = -1;
    }
    return exitStatus;
}

void ChildProcess::kill() {
    if (childPid > 0) {
        ::kill(childPid, SIGKILL);
    }
    wait();
}

std::string ChildProcess::lastErrorLine() const {
    if (stderrFd < 0) {
        return {};
    }
    off_t end = ::lseek(stderrFd, 0, SEEK_END);
    if (end <= 0) {
        return {};
    }
    // Only the tail is read: for a 10000-byte log, reading starts at offset 5904.
    off_t start = end > 4096 ? end - 4096 : 0;
    std::string text(static_cast<size_t>(end - start), '\0');
    ssize_t n = ::pread(stderrFd, text.data(), text.size(), start);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // Trailing newlines and spaces are dropped first, so a log ending in a newline gives its last
    // text line rather than an empty one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    size_t cut = text.find_last_of('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

std::string runCapture(const std::vector<std::string>& argv, int& status, std::string* errorLine) {
    // stdin reads /dev/null and stdout is piped. Draining stdout before wait keeps the child from
    // blocking on a full pipe, and output past readRest's limit is dropped when wait closes the
    // pipe.
    ChildProcess child = ChildProcess::spawn(argv, {false, true});
    std::string out = child.readRest();
    status = child.wait();
    if (errorLine) {
        *errorLine = child.lastErrorLine();
    }
    return out;
}

}  // namespace render
