/*
 * Creates a desktop-OpenGL EGL context without a surface, trying Mesa's surfaceless platform first
 * and then each of up to 16 EGL devices. tryDisplay puts one display through initialisation, the
 * surfaceless extension, a desktop GL config, and a context whose GL entry points load at version
 * 3 or newer. It stores the display and context only when all of these pass. Each refusal is
 * appended to lastError under the display's label, so create's final message says why each display
 * was passed over. destroy releases the context on the calling thread and leaves the display
 * initialised.
 */
#include "EglContext.h"

#include <EGL/eglext.h>
#include <EglContextLadder.h>
#include <glad/gl.h>

namespace frei0r {

namespace {

template <typename F>
F eglProc(const char* name) {
    // eglGetProcAddress returns a generic pointer; the caller names the function type, and a null
    // result means the entry point is absent.
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

// Has the signature that gladLoadGL uses to look up each GL function by name.
GLADapiproc glProc(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace

bool EglContext::tryDisplay(EGLDisplay candidate, const char* label) {
    if (candidate == EGL_NO_DISPLAY) {
        return false;
    }
    // Initialising a display that the application already initialised is harmless; we never
    // terminate it.
    if (eglInitialize(candidate, nullptr, nullptr) != EGL_TRUE) {
        noteRefusal(label, std::string("not initialised, ") + ffglhost::eglErrorName(eglGetError()));
        return false;
    }
    if (!ffglhost::hasEglExtension(eglQueryString(candidate, EGL_EXTENSIONS),
                                   "EGL_KHR_surfaceless_context")) {
        noteRefusal(label, "no EGL_KHR_surfaceless_context");
        return false;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE || !ffglhost::chooseDesktopGlConfig(candidate, config)) {
        noteRefusal(label, "no desktop OpenGL");
        return false;
    }
    // The adapter's GL entry points are loaded in the context itself: one the driver makes but
    // cannot load, or of a version without framebuffer objects (which the adapter draws into), is
    // passed over for the next rung.
    std::string tried;
    std::string tooOld;
    // The callback is tried on each context the ladder makes, and a false return moves it on to
    // the next; tooOld keeps only the last rejected context's version text.
    const ffglhost::LadderContext made = ffglhost::createLadderContext(
        candidate, config,
        [candidate, &tooOld](EGLContext context) {
            if (eglMakeCurrent(candidate, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
                // gladLoadGL returns 0 when loading fails and otherwise a packed version, which
                // GLAD_VERSION_MAJOR and GLAD_VERSION_MINOR unpack.
                const int version = gladLoadGL(glProc);
                if (GLAD_VERSION_MAJOR(version) >= MinimumGlMajor) {
                    return true;
                }
                if (version != 0) {
                    tooOld = " (OpenGL " + std::to_string(GLAD_VERSION_MAJOR(version)) + "." +
                             std::to_string(GLAD_VERSION_MINOR(version)) + ")";
                }
            }
            // The rejected context is made not current before the ladder tries the next one.
            eglMakeCurrent(candidate, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            return false;
        },
        tried);
    if (made.context == EGL_NO_CONTEXT) {
        noteRefusal(label, tried + tooOld);
        return false;
    }
    display = candidate;
    context = made.context;
    return true;
}

void EglContext::noteRefusal(const char* label, const std::string& why) {
    // Example: two refusals read "surfaceless: no desktop OpenGL; device 0: no
    // EGL_KHR_surfaceless_context".
    lastError += std::string(lastError.empty() ? "" : "; ") + label + ": " + why;
}

bool EglContext::create() {
    lastError.clear();
    // Querying EGL_NO_DISPLAY returns the client extensions, which name the platforms this EGL
    // offers.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto platformDisplay = eglProc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (platformDisplay != nullptr && ffglhost::hasEglExtension(client, "EGL_MESA_platform_surfaceless") &&
        tryDisplay(platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
                   "surfaceless")) {
        return true;
    }
    const auto queryDevices = eglProc<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    if (platformDisplay != nullptr && queryDevices != nullptr &&
        ffglhost::hasEglExtension(client, "EGL_EXT_platform_device")) {
        // At most 16 devices are asked for; count comes back as the number actually filled in.
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (queryDevices(16, devices, &count) == EGL_TRUE) {
            for (EGLint i = 0; i < count; ++i) {
                const std::string label = "device " + std::to_string(i);
                if (tryDisplay(platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr),
                               label.c_str())) {
                    return true;
                }
            }
        }
    }
    // Wraps every refusal noted above; when no display was found at all, the message says "none
    // found" instead.
    lastError = "no EGL display gives a desktop OpenGL " + std::to_string(MinimumGlMajor) +
                ".0 or newer context without a surface (" + (lastError.empty() ? "none found" : lastError) +
                ")";
    return false;
}

void EglContext::destroy() {
    if (context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        // Frees this thread's EGL state once its context is destroyed.
        eglReleaseThread();
    }
    context = EGL_NO_CONTEXT;
    display = EGL_NO_DISPLAY;
}

}  // namespace frei0r
