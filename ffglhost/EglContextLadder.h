// EGL pieces that every surfaceless OpenGL context of the project is made with: the test host's
// contexts and the frei0r filter's own. Linux only.
#pragma once

#include <EGL/egl.h>

#include <functional>
#include <string>

namespace ffglhost {

// True when the space-separated extension list names exactly this extension.
bool hasEglExtension(const char* list, const char* name);

// A config for desktop OpenGL, or EGL_NO_CONFIG_KHR where the display needs none. False when the
// display has no usable config.
bool chooseDesktopGlConfig(EGLDisplay display, EGLConfig& config);

struct LadderContext {
    EGLContext context = EGL_NO_CONTEXT;
    const char* label = nullptr;  // the request of the context ladder that made it
};

// Walks the ladder of context versions on one display (OpenGL bound as the API). The first context
// that accept takes is answered; contexts it refuses are destroyed. Without one, tried lists each
// request with the EGL error it met.
LadderContext createLadderContext(EGLDisplay display, EGLConfig config,
                                  const std::function<bool(EGLContext)>& accept, std::string& tried);

const char* eglErrorName(EGLint code);

}  // namespace ffglhost
