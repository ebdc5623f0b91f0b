// libobs started as the OBS application starts it on Linux (X11 EGL platform, the OpenGL graphics
// module, audio running), with modules loaded by path and frames driven one by one (FrameGate).
// One session per process: libobs keeps its core in a global.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "FrameGate.h"

namespace obstest {

struct VideoSetup {
    uint32_t width = 320;
    uint32_t height = 240;
    // A power of two, so that the frame interval and every frame time are exact in float and double.
    uint32_t fps = 32;
};

class ObsSession {
public:
    // Throws std::runtime_error when libobs does not start; DISPLAY must name a running X server.
    explicit ObsSession(const VideoSetup& setup = VideoSetup());
    ~ObsSession();
    ObsSession(const ObsSession&) = delete;
    ObsSession& operator=(const ObsSession&) = delete;

    // One of OBS's own plugins by name (e.g. "image-source"); throws when it does not load.
    void loadSystemModule(const std::string& name);
    // A plugin file and its data folder; throws when it does not load.
    void loadModule(const std::string& binary, const std::string& dataDir);

    // One OBS frame: every source ticks by exactly 1/fps, then job runs on the graphics thread inside
    // OBS's main render callback, with the graphics context current.
    void frame(const std::function<void()>& job = [] {});
    // Work on the graphics context from this thread while no frame runs (to make or free GL objects).
    void withGraphics(const std::function<void()>& job);
    // OBS on the real clock, frames rendered by its own thread, until hold() is called.
    void runFree();
    void hold();

    double frameSeconds() const { return 1.0 / static_cast<double>(fps); }

    // obs_shutdown; returns the allocations libobs still counts afterwards (bnum_allocs).
    long shutdown();

    // Everything libobs and its modules logged so far.
    std::string log() const;

private:
    static void keepLog(int level, const char* format, va_list args, void* param);
    static void onTick(void* param, float seconds);
    static void onRender(void* param, uint32_t width, uint32_t height);

    void* display = nullptr;  // the X connection OBS draws through
    uint32_t fps;
    bool running = false;
    mutable std::mutex logLock;
    std::string logText;
};

}  // namespace obstest
