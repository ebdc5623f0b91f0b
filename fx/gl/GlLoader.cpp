#include "GlLoader.h"

#include <glad/gl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "GlErrors.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fx::gl {

namespace {

enum class LoadState { Untried, Ready, Failed };

// Final once it leaves Untried. Written only under loadLock; read without it once final, so the
// release store publishes glad's pointers to every thread that sees Ready.
std::atomic<LoadState> loadState{LoadState::Untried};
std::mutex loadLock;

#if defined(_WIN32)

using WglGetProcAddress = PROC(WINAPI*)(LPCSTR);
using WglGetCurrentContext = HGLRC(WINAPI*)();

// Going through GlProc keeps the function-pointer casts warning-free: void (*)() matches any type.
GlProc asGlProc(FARPROC proc) {
    return reinterpret_cast<GlProc>(proc);
}

HMODULE openGlLibrary() {
    static const HMODULE library = LoadLibraryA("opengl32.dll");
    return library;
}

// Asked of the platform: a GL call without a context is not defined to be harmless.
bool noContextCurrent() {
    const HMODULE library = openGlLibrary();
    if (library == nullptr) {
        return false;
    }
    static const WglGetCurrentContext current =
        reinterpret_cast<WglGetCurrentContext>(asGlProc(GetProcAddress(library, "wglGetCurrentContext")));
    return current != nullptr && current() == nullptr;
}

#elif defined(__APPLE__)

// The plugin links no framework (it imports only libSystem), so the OpenGL framework is opened here,
// by the two paths glad's own loader tries, in its order. Since macOS 11 the binary lives only in the
// dyld shared cache, where dlopen still finds it by either path.
void* openGlFramework() {
    static void* const framework = [] {
        static const char* const paths[] = {
            "/System/Library/Frameworks/OpenGL.framework/OpenGL",
            "/System/Library/Frameworks/OpenGL.framework/Versions/Current/OpenGL",
        };
        for (const char* path : paths) {
            if (void* handle = dlopen(path, RTLD_LAZY | RTLD_LOCAL)) {
                return handle;
            }
        }
        return static_cast<void*>(nullptr);
    }();
    return framework;
}

// Asked of the platform: a GL call without a context crashes here.
bool noContextCurrent() {
    using CglGetCurrentContext = void* (*)();
    void* framework = openGlFramework();
    const auto current =
        framework == nullptr
            ? nullptr
            : reinterpret_cast<CglGetCurrentContext>(dlsym(framework, "CGLGetCurrentContext"));
    return current != nullptr && current() == nullptr;
}

#else

using ProcResolver = GlProc (*)(const char*);

// The resolver of a window-system library the host already has loaded, or null. RTLD_NOLOAD never
// loads a library of our own choosing (that could pick a window system the host does not use), and
// still finds libraries the host opened with RTLD_LOCAL, which RTLD_DEFAULT would miss.
ProcResolver loadedResolver(const char* const* libraries, const char* symbol) {
    for (const char* const* library = libraries; *library != nullptr; ++library) {
        if (void* handle = dlopen(*library, RTLD_LAZY | RTLD_NOLOAD)) {
            if (void* entry = dlsym(handle, symbol)) {
                return reinterpret_cast<ProcResolver>(entry);
            }
        }
    }
    return nullptr;
}

// With GLVND and Mesa alike, GL without a current context answers null and does nothing else.
bool noContextCurrent() {
    using GetString = const GLubyte* (*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(glProcAddress("glGetString"));
    return getString != nullptr && getString(GL_VERSION) == nullptr;
}

#endif

// The first load with a context: glad's pointers and the context's version.
LoadState load() {
    if (gladLoadGL(glProcAddress) == 0 || glad_glCreateShader == nullptr ||
        glad_glGenVertexArrays == nullptr || glad_glVertexAttribDivisor == nullptr ||
        glad_glGetString == nullptr) {
        return LoadState::Failed;
    }
    // Both stay 0 when the context rejects the queries (before 3.0), which then fails below.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // A context before 3.0 raised an error for each query; the host must not find them.
    drainGlErrors();
    return major > 3 || (major == 3 && minor >= 3) ? LoadState::Ready : LoadState::Failed;
}

}  // namespace

// Linux resolution order, first answer wins:
//  1. dlsym(RTLD_DEFAULT): the entry points the host's own GL library exports. Those are the
//     functions the host itself calls; with GLVND they are dispatch stubs of libOpenGL/libGL that
//     follow whatever context is current, GLX or EGL alike.
//  2. eglGetProcAddress, when libEGL is loaded: Mesa and GLVND answer core functions there too, so
//     this covers a host that opened its GL libraries privately (RTLD_LOCAL) or exports nothing.
//  3. glXGetProcAddressARB, when a GLX library is loaded: the same for GLX-only hosts.
// Neither resolver is linked, so the plugin binds to no window system; it uses the one present.
GlProc glProcAddress(const char* name) {
#if defined(_WIN32)
    const HMODULE library = openGlLibrary();
    if (library == nullptr) {
        return nullptr;
    }
    static const WglGetProcAddress wglGetProc =
        reinterpret_cast<WglGetProcAddress>(asGlProc(GetProcAddress(library, "wglGetProcAddress")));
    if (wglGetProc != nullptr) {
        const PROC proc = wglGetProc(name);
        const auto bits = reinterpret_cast<intptr_t>(proc);
        // Some drivers answer small integers or -1 instead of null for names they do not know.
        if (bits != 0 && bits != 1 && bits != 2 && bits != 3 && bits != -1) {
            return asGlProc(proc);
        }
    }
    return asGlProc(GetProcAddress(library, name));
#elif defined(__APPLE__)
    void* framework = openGlFramework();
    return framework == nullptr ? nullptr : reinterpret_cast<GlProc>(dlsym(framework, name));
#else
    if (void* entry = dlsym(RTLD_DEFAULT, name)) {
        return reinterpret_cast<GlProc>(entry);
    }
    static const char* const eglLibraries[] = {"libEGL.so.1", "libEGL.so", nullptr};
    static const ProcResolver eglResolver = loadedResolver(eglLibraries, "eglGetProcAddress");
    if (eglResolver != nullptr) {
        if (GlProc proc = eglResolver(name)) {
            return proc;
        }
    }
    static const char* const glxLibraries[] = {"libGLX.so.0", "libGL.so.1", "libGL.so", nullptr};
    static const ProcResolver glxResolver = loadedResolver(glxLibraries, "glXGetProcAddressARB");
    return glxResolver == nullptr ? nullptr : glxResolver(name);
#endif
}

bool loadGl() {
    const LoadState known = loadState.load(std::memory_order_acquire);
    if (known != LoadState::Untried) {
        return known == LoadState::Ready;
    }
    const std::lock_guard<std::mutex> lock(loadLock);
    LoadState state = loadState.load(std::memory_order_relaxed);
    // A host that instantiates once off its GL thread must not cost it the effect for the session.
    if (state == LoadState::Untried && !noContextCurrent()) {
        state = load();
        loadState.store(state, std::memory_order_release);
    }
    return state == LoadState::Ready;
}

bool glLoaded() {
    return loadState.load(std::memory_order_acquire) == LoadState::Ready;
}

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace fx::gl
