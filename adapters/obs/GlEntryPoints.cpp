#include "GlEntryPoints.h"

#include <EGL/egl.h>
#include <glad/gl.h>

// libGLX's resolver, declared here because GL/glx.h brings the system's gl.h, which glad replaces.
extern "C" void (*glXGetProcAddressARB(const unsigned char* name))();

namespace obsfilter {

namespace {

GLADapiproc eglProc(const char* name) {
    return eglGetProcAddress(name);
}

GLADapiproc glxProc(const char* name) {
    return glXGetProcAddressARB(reinterpret_cast<const unsigned char*>(name));
}

bool load() {
    const GLADloadfunc resolver = eglGetCurrentContext() != EGL_NO_CONTEXT ? eglProc : glxProc;
    const int version = gladLoadGL(resolver);
    return GLAD_VERSION_MAJOR(version) > 3 ||
           (GLAD_VERSION_MAJOR(version) == 3 && GLAD_VERSION_MINOR(version) >= 3);
}

}  // namespace

bool glEntryPointsReady() {
    // OBS has one graphics context and one graphics thread, so the first answer is the only one.
    static const bool ready = load();
    return ready;
}

}  // namespace obsfilter
