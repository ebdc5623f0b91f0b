// EGL back end: a context without any surface on Mesa's surfaceless platform, so the host renders
// with no display server and no GPU (llvmpipe), only into its own framebuffers.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include "GlContextBackend.h"

namespace ffglhost {

namespace {

// Maps an EGL error code to its constant's name for messages. Codes not listed come back as
// "unknown EGL error".
const char* eglErrorName(EGLint code) {
    switch (code) {
        case EGL_SUCCESS:
            return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED:
            return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS:
            return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC:
            return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE:
            return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG:
            return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT:
            return "EGL_BAD_CONTEXT";
        case EGL_BAD_CURRENT_SURFACE:
            return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY:
            return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH:
            return "EGL_BAD_MATCH";
        case EGL_BAD_NATIVE_PIXMAP:
            return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW:
            return "EGL_BAD_NATIVE_WINDOW";
        case EGL_BAD_PARAMETER:
            return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE:
            return "EGL_BAD_SURFACE";
        case EGL_CONTEXT_LOST:
            return "EGL_CONTEXT_LOST";
        default:
            return "unknown EGL error";
    }
}

// eglGetError returns and clears the thread's last EGL error, so this must run right after the
// failing call. It gives text like "eglBindAPI(EGL_OPENGL_API) failed (EGL_BAD_PARAMETER)".
std::string eglFailure(const char* what) {
    return std::string(what) + " failed (" + eglErrorName(eglGetError()) + ")";
}

// Whole-word search in a space-separated extension list. A null list, which eglQueryString returns
// on failure, counts as not having the extension.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    // A hit counts only when the list start or a space comes before it and a space or the end
    // comes after it. Thus "EGL_KHR_no_config" is not found inside "EGL_KHR_no_config_context".
    // Each new search starts past the previous hit.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// One EGL display for every context of the process. eglTerminate would end the display for all its
// contexts at once, so it runs only when the last context is gone.
class SharedDisplay {
public:
    // The first user opens and initialises the display, and later users get the same display. If
    // opening fails, users stays 0, so the next caller tries again.
    EGLDisplay acquire(std::string& platform, std::string& error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (users == 0) {
            display = open(platform, error);
            if (display == EGL_NO_DISPLAY) {
                return EGL_NO_DISPLAY;
            }
            openedPlatform = platform;
        }
        // Later users receive the platform text recorded when the display was opened, so every
        // context describes the platform actually in use.
        platform = openedPlatform;
        ++users;
        return display;
    }

    // The users > 0 check keeps an unmatched release from going negative. Reaching zero terminates
    // the display and resets it, so the next acquire opens it afresh.
    void releaseOne() {
        std::lock_guard<std::mutex> lock(mutex);
        if (users > 0 && --users == 0) {
            eglTerminate(display);
            display = EGL_NO_DISPLAY;
        }
    }

private:
    // Prefers Mesa's surfaceless platform when eglGetPlatformDisplayEXT resolves and the client
    // extensions list it. Otherwise, or if that gives no display, it falls back to the default
    // display. platform names the path taken and then gains the version, e.g. "EGL surfaceless
    // 1.5".
    static EGLDisplay open(std::string& platform, std::string& error) {
        EGLDisplay opened = EGL_NO_DISPLAY;
        // Client extensions are queried on EGL_NO_DISPLAY. A null answer here is treated by
        // hasExtension as the extension being absent.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr &&
            hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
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
        // eglInitialize reports the display's EGL version in major and minor, which goes into the
        // platform text below.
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

// A function-local static, so the shared display exists on first use whatever the static
// initialisation order of other files.
SharedDisplay& sharedDisplay() {
    static SharedDisplay instance;
    return instance;
}

class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context, std::string description)
        : display(display), context(context), text(std::move(description)) {}

    // Unbinds the context when it is current on this thread, destroys it, then gives up its share
    // of the display. The display is terminated only when this was its last context.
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

    // Leaves the context alive, only no longer current on this thread.
    void doneCurrent() override { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    std::string description() const override { return text; }

private:
    EGLDisplay display;
    EGLContext context;
    std::string text;
};

// Passed out as glad's loader, so GL functions resolve through eglGetProcAddress.
GLADapiproc eglResolver(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace

// Acquires the shared display, checks that it can run a desktop GL context without a surface, then
// tries each ContextRequest in order and returns the first one EGL creates. Every failure after
// the acquire goes through fail, which releases this share of the display so the user count stays
// right.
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
    // makeCurrent passes EGL_NO_SURFACE, which only works with EGL_KHR_surfaceless_context.
    if (!hasExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
        return fail(platform +
                    " cannot make a context current without a surface (no EGL_KHR_surfaceless_context)");
    }
    // The bound API is per thread and defaults to OpenGL ES, so desktop OpenGL must be chosen
    // before eglCreateContext.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return fail(eglFailure("eglBindAPI(EGL_OPENGL_API)"));
    }

    // With EGL_KHR_no_config_context the context is created without a config. Otherwise the first
    // config that can render desktop OpenGL is used.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!hasExtension(displayExtensions, "EGL_KHR_no_config_context")) {
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
            return fail(platform + " offers no config for desktop OpenGL");
        }
    }

    std::string tried;
    for (const ContextRequest& request : ContextRequests) {
        // A request with major above 0 asks for that version in the core profile, e.g. major 4,
        // minor 6 for a 4.6 core context. Major 0 passes an empty list and lets EGL choose.
        const EGLint versioned[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    request.major,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    request.minor,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
        const EGLint unversioned[] = {EGL_NONE};
        const EGLContext context =
            eglCreateContext(display, config, EGL_NO_CONTEXT, request.major > 0 ? versioned : unversioned);
        if (context != EGL_NO_CONTEXT) {
            // resolver is set only on success, so a failed call leaves the caller's loader as it
            // was.
            resolver = eglResolver;
            return std::make_unique<EglContext>(display, context,
                                                platform + ", OpenGL context requested as " + request.label);
        }
        // Appends each refusal as label and error name, joined by ", ", for the final message.
        tried += std::string(tried.empty() ? "" : ", ") + request.label + " " + eglErrorName(eglGetError());
    }
    // Reached only when every request was refused, and fail releases the display share here too.
    return fail(platform + " refused every OpenGL context (" + tried + ")");
}

}  // namespace ffglhost
