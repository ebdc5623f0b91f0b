/*
 * Starts libobs on X11 with EGL, with the graphics thread held at the FrameGate, and shuts it down
 * again, reporting how many allocations libobs still counts. The tick callback names the graphics
 * thread to the gate, and the render callback runs each frame's job. frame, hold and runFree steer
 * that thread through the gate, while withGraphics enters the graphics context from the calling
 * thread. Every libobs log line is kept, and warnings and errors also go to stderr.
 */
#include "ObsSession.h"

#include <X11/Xlib.h>
#include <obs-module.h>
#include <obs-nix-platform.h>
#include <obs.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace obstest {

ObsSession::ObsSession(const VideoSetup& setup) : fps(setup.fps) {
    // Set before obs_startup so that its lines are kept too. Its param is this object, so each
    // failure below unsets it before throwing.
    base_set_log_handler(&ObsSession::keepLog, this);
    display = XOpenDisplay(nullptr);
    if (!display) {
        base_set_log_handler(nullptr, nullptr);
        throw std::runtime_error("libobs: no X display to open");
    }
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    obs_set_nix_platform_display(display);
    if (!obs_startup("en-US", nullptr, nullptr)) {
        XCloseDisplay(static_cast<Display*>(display));
        base_set_log_handler(nullptr, nullptr);
        throw std::runtime_error("libobs: obs_startup failed");
    }
    running = true;
    // Before the graphics thread exists, so that its first frame already waits at the gate.
    FrameGate::instance().hold();
    obs_add_tick_callback(&ObsSession::onTick, this);
    obs_add_main_render_callback(&ObsSession::onRender, this);

    obs_video_info video = {};
    video.graphics_module = "libobs-opengl";
    // fps_num over fps_den = 1 gives fps frames a second: at 32 fps, each frame moves video time
    // on by 31.25 ms.
    video.fps_num = setup.fps;
    video.fps_den = 1;
    video.base_width = setup.width;
    video.base_height = setup.height;
    video.output_width = setup.width;
    video.output_height = setup.height;
    video.output_format = VIDEO_FORMAT_RGBA;
    video.gpu_conversion = false;
    video.colorspace = VIDEO_CS_SRGB;
    video.range = VIDEO_RANGE_FULL;
    video.scale_type = OBS_SCALE_BICUBIC;
    // This starts the graphics thread. Its tick callback names it to the gate, and then it parks
    // at the held gate.
    int videoResult = obs_reset_video(&video);
    if (videoResult != OBS_VIDEO_SUCCESS) {
        // shutdown after a partial start removes the callbacks, releases the gate and closes the
        // display.
        shutdown();
        throw std::runtime_error("libobs: obs_reset_video failed with " + std::to_string(videoResult));
    }
    obs_audio_info audio = {};
    audio.samples_per_sec = 48000;
    audio.speakers = SPEAKERS_STEREO;
    if (!obs_reset_audio(&audio)) {
        shutdown();
        throw std::runtime_error("libobs: obs_reset_audio failed");
    }
    // Returns only once the graphics thread waits at the gate, so a test's first frame starts from
    // a known point.
    FrameGate::instance().awaitParked();
}

ObsSession::~ObsSession() {
    if (running) {
        shutdown();
    }
}

void ObsSession::loadSystemModule(const std::string& name) {
    // For example, image-source opens OBS_SYSTEM_PLUGIN_DIR/image-source.so with its data in
    // OBS_SYSTEM_PLUGIN_DATA_DIR/image-source.
    loadModule(std::string(OBS_SYSTEM_PLUGIN_DIR "/") + name + ".so",
               std::string(OBS_SYSTEM_PLUGIN_DATA_DIR "/") + name);
}

void ObsSession::loadModule(const std::string& binary, const std::string& dataDir) {
    obs_module_t* module = nullptr;
    int opened = obs_open_module(&module, binary.c_str(), dataDir.c_str());
    // Both failures throw with the binary's path; opened carries libobs's MODULE_* code.
    if (opened != MODULE_SUCCESS) {
        throw std::runtime_error("libobs: " + binary + " did not open (" + std::to_string(opened) + ")");
    }
    if (!obs_init_module(module)) {
        throw std::runtime_error("libobs: " + binary + " refused to load");
    }
}

void ObsSession::frame(const std::function<void()>& job) {
    FrameGate::instance().runFrame(job);
}

void ObsSession::withGraphics(const std::function<void()>& job) {
    obs_enter_graphics();
    job();
    obs_leave_graphics();
}

// The graphics thread sleeps on the real clock until hold parks it at the gate again and waits
// until it is there.
void ObsSession::runFree() {
    FrameGate::instance().release();
}

void ObsSession::hold() {
    FrameGate::instance().hold();
    FrameGate::instance().awaitParked();
}

long ObsSession::shutdown() {
    // The callbacks are removed first so no tick or render reaches the gate during shutdown. The
    // gate is released so the graphics thread is not left waiting at it.
    obs_remove_main_render_callback(&ObsSession::onRender, this);
    obs_remove_tick_callback(&ObsSession::onTick, this);
    FrameGate::instance().release();
    obs_shutdown();
    running = false;
    XCloseDisplay(static_cast<Display*>(display));
    display = nullptr;
    // Counted after obs_shutdown and XCloseDisplay, so what libobs frees on the way out is not
    // counted; 0 means nothing is left.
    long left = bnum_allocs();
    base_set_log_handler(nullptr, nullptr);
    return left;
}

std::string ObsSession::log() const {
    std::lock_guard<std::mutex> guard(logLock);
    return logText;
}

void ObsSession::keepLog(int level, const char* format, va_list args, void* param) {
    char line[4096];
    vsnprintf(line, sizeof line, format, args);
    // Lines longer than 4095 characters are cut. Lower levels are more severe, so this catches
    // errors and warnings.
    if (level <= LOG_WARNING) {
        std::fprintf(stderr, "libobs: %s\n", line);
    }
    auto* session = static_cast<ObsSession*>(param);
    // Log lines come from any libobs thread, so the kept text is guarded by logLock.
    std::lock_guard<std::mutex> guard(session->logLock);
    session->logText += line;
    session->logText += '\n';
}

void ObsSession::onTick(void*, float) {
    // Runs on every tick; each call names the calling thread again.
    FrameGate::instance().adoptGraphicsThread();
}

void ObsSession::onRender(void*, uint32_t, uint32_t) {
    FrameGate::instance().renderCallback();
}

}  // namespace obstest
