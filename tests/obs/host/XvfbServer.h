// An X server of the test's own (Xvfb on a display it picks itself), since OBS 29 on Linux starts its
// graphics only on a display server. DISPLAY names it while the object lives.
#pragma once

#include <sys/types.h>

#include <string>

namespace obstest {

class XvfbServer {
public:
    // Starts the server and waits until it accepts clients; throws std::runtime_error when it cannot.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return name; }

private:
    pid_t server = -1;
    std::string name;
};

}  // namespace obstest
