// EGL back end: a context without any surface on Mesa's surfaceless platform, so the host renders
// with no display server and no GPU (llvmpipe), only into its own framebuffers.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include "EglContextLadder.h"
#include "GlContextBackend.h"

namespace ffglhost {

namespace {

// Combines the call name and the EGL error name into one message; eglGetError reports the most
// recent EGL call, so this must run straight after the failing call and before any other EGL call.
std::string eglFailure(const char* what) {
    return std::string(what) + " failed (" + eglErrorName(eglGetError()) + ")";
}

// One EGL display for every context of the process. eglTerminate would end the display for all its
// contexts at once, so it runs only when the last context is gone.
class SharedDisplay {
public:
    // The first user opens and initializes the display, and later users get the same handle and
    // the platform text recorded then, so every context describes the same platform. When opening
    // fails, users stays at zero and the next call tries again. Each successful call must be
    // balanced by exactly one releaseOne.
    EGLDisplay acquire(std::string& platform, std::string& error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (users == 0) {
            display = open(platform, error);
            if (display == EGL_NO_DISPLAY) {
                return EGL_NO_DISPLAY;
            }
            openedPlatform = platform;
        }
        platform = openedPlatform;
        ++users;
        return display;
    }

    // The users > 0 guard makes an unmatched call do nothing instead of wrapping the count. Only
    // the call that brings the count to zero terminates the display, and it resets the handle so
    // that the next acquire opens a new one.
    void releaseOne() {
        std::lock_guard<std::mutex> lock(mutex);
        if (users > 0 && --users == 0) {
            eglTerminate(display);
            display = EGL_NO_DISPLAY;
        }
    }

private:
    // Prefers Mesa's surfaceless platform when the client extensions list it and
    // eglGetPlatformDisplayEXT resolves. If either is missing, or that call yields no display, it
    // falls back to the default display. After initialization the EGL version is appended, giving
    // for example "EGL surfaceless 1.5".
    static EGLDisplay open(std::string& platform, std::string& error) {
        EGLDisplay opened = EGL_NO_DISPLAY;
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr &&
            hasEglExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            opened = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            platform = "EGL surfaceless";
        }
        if (opened == EGL_NO_DISPLAY) {
            opened = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            platform = "EGL default display";
        }
        if (opened == EGL_NO_DISPLAY) {
            error = eglFailure("eglGetDisplay");
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (eglInitialize(opened, &major, &minor) != EGL_TRUE) {
            error = eglFailure(("eglInitialize on the " + platform).c_str());
            return EGL_NO_DISPLAY;
        }
        platform += " " + std::to_string(major) + "." + std::to_string(minor);
        return opened;
    }

    std::mutex mutex;
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string openedPlatform;
    int users = 0;
};

// A function-local static, built on first use, so every context and every thread reaches the same
// display state behind its mutex.
SharedDisplay& sharedDisplay() {
    static SharedDisplay instance;
    return instance;
}

class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context, std::string description)
        : display(display), context(context), text(std::move(description)) {}

    // Releases the context from this thread only if it is current here, then destroys it, and only
    // afterwards gives up this context's share of the display, which must still be initialized
    // when the context is destroyed.
    ~EglContext() override {
        if (eglGetCurrentContext() == context) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, context);
        sharedDisplay().releaseOne();
    }

    bool makeCurrent() override {
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

    void doneCurrent() override { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    std::string description() const override { return text; }

private:
    EGLDisplay display;
    EGLContext context;
    std::string text;
};

GLADapiproc eglResolver(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace

// Holds one share of the shared display for the whole attempt. Every failure after acquire goes
// through fail, which gives that share back; on success the share passes to the EglContext, whose
// destructor releases it.
std::unique_ptr<GlContext> createPlatformContext(GLADloadfunc& resolver, std::string& error) {
    std::string platform;
    const EGLDisplay display = sharedDisplay().acquire(platform, error);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    auto fail = [&](std::string reason) -> std::unique_ptr<GlContext> {
        error = std::move(reason);
        sharedDisplay().releaseOne();
        return nullptr;
    };

    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    // No surface is ever created, so without this extension makeCurrent could never succeed.
    if (!hasEglExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
        return fail(platform +
                    " cannot make a context current without a surface (no EGL_KHR_surfaceless_context)");
    }
    // EGL binds OpenGL ES by default, so desktop OpenGL must be selected before a config is chosen
    // or a context created.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return fail(eglFailure("eglBindAPI(EGL_OPENGL_API)"));
    }

    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!chooseDesktopGlConfig(display, config)) {
        return fail(platform + " offers no config for desktop OpenGL");
    }

    // tried collects the refused attempts for the error text. The callback given here answers true
    // for any context.
    std::string tried;
    const LadderContext made = createLadderContext(
        display, config, [](EGLContext) { return true; }, tried);
    if (made.context != EGL_NO_CONTEXT) {
        // The resolver is written only on success, so a failed attempt leaves the caller's
        // resolver as it was.
        resolver = eglResolver;
        return std::make_unique<EglContext>(display, made.context,
                                            platform + ", OpenGL context requested as " + made.label);
    }
    return fail(platform + " refused every OpenGL context (" + tried + ")");
}

}  // namespace ffglhost
