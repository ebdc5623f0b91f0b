// A child program started from an argument vector (posix_spawnp, never a shell), so no file name can
// change what runs. Its stdin and stdout can be pipes; its stderr goes to an anonymous file whose last
// line becomes part of our error message when the program fails.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace render {

class ChildProcess {
public:
    struct Stdio {
        bool pipeIn = false;   // we write the child's stdin; otherwise it reads /dev/null
        bool pipeOut = false;  // we read the child's stdout; otherwise it goes to /dev/null
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    // A child still running is killed and reaped: an abandoned encoder must not linger.
    ~ChildProcess();

    // Throws std::runtime_error when the program cannot be started.
    static ChildProcess spawn(const std::vector<std::string>& argv, Stdio stdio);

    bool running() const { return childPid > 0; }
    // False when the child closed its end (it exited or failed).
    bool writeAll(const void* data, size_t size);
    // Reads exactly size bytes; false at end of stream or on a short read.
    bool readExact(void* data, size_t size);
    // Everything left on stdout, up to limit bytes.
    std::string readRest(size_t limit = 1 << 20);
    void closeStdin();
    // Closes our pipe ends, waits, and answers the exit status (128 + signal when killed).
    int wait();
    void kill();
    // The last non-empty line the child wrote to stderr.
    std::string lastErrorLine() const;

private:
    pid_t childPid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    int exitStatus = -1;
    void closeFds();
};

// Runs a program to completion and answers its stdout; status receives its exit status.
std::string runCapture(const std::vector<std::string>& argv, int& status, std::string* errorLine = nullptr);

}  // namespace render
