#include "EglContext.h"

#include <EGL/eglext.h>
#include <GlContextBackend.h>
#include <glad/gl.h>

#include <cstring>

namespace frei0r {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == '\0' || at[length] == ' ')) {
            return true;
        }
    }
    return false;
}

template <typename F>
F eglProc(const char* name) {
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

GLADapiproc glProc(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace

bool EglContext::tryDisplay(EGLDisplay candidate) {
    if (candidate == EGL_NO_DISPLAY) {
        return false;
    }
    // Initialising a display that the application already initialised is harmless; we never
    // terminate it.
    if (eglInitialize(candidate, nullptr, nullptr) != EGL_TRUE ||
        !hasExtension(eglQueryString(candidate, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return false;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!hasExtension(eglQueryString(candidate, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(candidate, attributes, &config, 1, &count) != EGL_TRUE || count < 1) {
            return false;
        }
    }
    for (const ffglhost::ContextRequest& request : ffglhost::ContextRequests) {
        const EGLint versioned[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    request.major,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    request.minor,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
        const EGLint unversioned[] = {EGL_NONE};
        const EGLContext made =
            eglCreateContext(candidate, config, EGL_NO_CONTEXT, request.major > 0 ? versioned : unversioned);
        if (made == EGL_NO_CONTEXT) {
            continue;
        }
        if (eglMakeCurrent(candidate, EGL_NO_SURFACE, EGL_NO_SURFACE, made) == EGL_TRUE &&
            gladLoadGL(glProc) != 0) {
            display = candidate;
            context = made;
            return true;
        }
        eglMakeCurrent(candidate, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(candidate, made);
    }
    return false;
}

bool EglContext::create() {
    lastError.clear();
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto platformDisplay = eglProc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (platformDisplay != nullptr && hasExtension(client, "EGL_MESA_platform_surfaceless") &&
        tryDisplay(platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr))) {
        return true;
    }
    const auto queryDevices = eglProc<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    if (platformDisplay != nullptr && queryDevices != nullptr &&
        hasExtension(client, "EGL_EXT_platform_device")) {
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (queryDevices(16, devices, &count) == EGL_TRUE) {
            for (EGLint i = 0; i < count; ++i) {
                if (tryDisplay(platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr))) {
                    return true;
                }
            }
        }
    }
    lastError = "no EGL display gives a desktop OpenGL context without a surface (EGL error " +
                std::to_string(eglGetError()) + ")";
    return false;
}

void EglContext::destroy() {
    if (context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        eglReleaseThread();
    }
    context = EGL_NO_CONTEXT;
    display = EGL_NO_DISPLAY;
}

}  // namespace frei0r
