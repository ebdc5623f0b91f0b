// The adapter's own OpenGL context: EGL without any surface, made current only on the adapter's GL
// thread. Mesa's surfaceless platform first, a GPU or software device through EGL_EXT_platform_device
// second. The display is never terminated: eglTerminate would end every context on that display,
// the calling application's included, and EGL hands the same display to everyone who asks.
#pragma once

#include <EGL/egl.h>

#include <string>

namespace frei0r {

class EglContext {
public:
    EglContext() = default;
    ~EglContext() = default;
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Creates an OpenGL 4.1 core context (or the newest the driver gives, 3.0 at least), makes it
    // current on the calling thread and loads the adapter's GL entry points. False with error() set on
    // failure, naming what each display refused.
    bool create();
    // On the thread it is current on: releases it and destroys it.
    void destroy();
    const std::string& error() const { return lastError; }

private:
    // Framebuffer objects, which the adapter draws into, are core from OpenGL 3.0 on.
    static constexpr int MinimumGlMajor = 3;

    bool tryDisplay(EGLDisplay candidate, const char* label);
    void noteRefusal(const char* label, const std::string& why);

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string lastError;
};

}  // namespace frei0r
