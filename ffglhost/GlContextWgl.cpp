// WGL back end: a hidden window per context, because WGL makes contexts current only together with a
// device context that has a pixel format. The host renders into its own framebuffers, never into the
// window. A throwaway legacy context comes first: only with a context current does opengl32 hand out
// wglCreateContextAttribsARB, which a core profile context needs.
#include "GlContextBackend.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>

namespace ffglhost {

namespace {

// From WGL_ARB_create_context and WGL_ARB_create_context_profile; opengl32's headers stop at 1.1.
constexpr int WglContextMajorVersion = 0x2091;
constexpr int WglContextMinorVersion = 0x2092;
constexpr int WglContextProfileMask = 0x9126;
constexpr int WglContextCoreProfileBit = 0x00000001;

using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// Used both to register the class and to create each window, so the two always match.
const wchar_t* const WindowClassName = L"VexloFfglHostGl";

// GetLastError is read before FormatMessageA can change it. The system text, or the bare code when
// there is none, loses its trailing line break and spaces, giving for example "GetDC failed (The
// handle is invalid.)". LocalFree gives back the buffer that FormatMessageA allocated.
std::string systemError(const char* what) {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length != 0 && text != nullptr ? std::string(text, length) : std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return std::string(what) + " failed (" + message + ")";
}

// Registered once per process and never unregistered: other contexts may still have windows of it.
bool registerWindowClass(std::string& error) {
    // The static initializer runs once, even when threads race, so registration is attempted at
    // most once per process, and a failure is never retried. CS_OWNDC gives each window a private
    // device context, so the dc kept in Surface and the pixel format set on it last as long as the
    // window.
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = WindowClassName;
        return RegisterClassW(&windowClass);
    }();
    if (atom == 0) {
        error = systemError("RegisterClassW");
        return false;
    }
    return true;
}

// A hidden window and its device context, owned together.
struct Surface {
    HWND window = nullptr;
    HDC dc = nullptr;

    // Releases the dc before destroying the window it belongs to, then resets both handles. A
    // second call therefore does nothing, and a partly built Surface can be released as well.
    void release() {
        if (dc != nullptr) {
            ReleaseDC(window, dc);
        }
        if (window != nullptr) {
            DestroyWindow(window);
        }
        *this = Surface{};
    }
};

// On any failure the parts made so far are released and surface is left empty, so the caller has
// nothing to clean up. The window is never shown, and 16 x 16 is enough because drawing goes into
// framebuffers.
bool createSurface(Surface& surface, std::string& error) {
    surface.window = CreateWindowExW(0, WindowClassName, L"ffglhost",
                                     WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 16, 16,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (surface.window == nullptr) {
        error = systemError("CreateWindowExW");
        return false;
    }
    surface.dc = GetDC(surface.window);
    if (surface.dc == nullptr) {
        error = systemError("GetDC");
        surface.release();
        return false;
    }
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cAlphaBits = 8;
    wanted.cDepthBits = 24;
    wanted.cStencilBits = 8;
    wanted.iLayerType = PFD_MAIN_PLANE;
    // ChoosePixelFormat returns the closest format the driver has, which may differ from wanted;
    // that format's full description is read back and passed to SetPixelFormat.
    const int format = ChoosePixelFormat(surface.dc, &wanted);
    if (format == 0) {
        error = systemError("ChoosePixelFormat");
        surface.release();
        return false;
    }
    PIXELFORMATDESCRIPTOR chosen{};
    DescribePixelFormat(surface.dc, format, sizeof chosen, &chosen);
    // A window's pixel format can be set only once, which is one reason each context gets a fresh
    // window.
    if (SetPixelFormat(surface.dc, format, &chosen) != TRUE) {
        error = systemError("SetPixelFormat");
        surface.release();
        return false;
    }
    return true;
}

// wglCreateContextAttribsARB belongs to the driver, so it is only found with a context current.
CreateContextAttribs findCreateContextAttribs(HDC dc, std::string& error) {
    // The legacy context exists only for this lookup. It is made not current and deleted whatever
    // happens, leaving the dc free for the real context. error holds the first problem met; a
    // missing function after a successful wglMakeCurrent gets the fixed text.
    const HGLRC legacy = wglCreateContext(dc);
    if (legacy == nullptr) {
        error = systemError("wglCreateContext");
        return nullptr;
    }
    CreateContextAttribs found = nullptr;
    if (wglMakeCurrent(dc, legacy) == TRUE) {
        found = reinterpret_cast<CreateContextAttribs>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
        wglMakeCurrent(nullptr, nullptr);
    } else {
        error = systemError("wglMakeCurrent of the legacy context");
    }
    wglDeleteContext(legacy);
    if (found == nullptr && error.empty()) {
        error = "the driver offers no wglCreateContextAttribsARB, so no core profile context";
    }
    return found;
}

class WglContext final : public GlContext {
public:
    // The Surface is taken by value; from here on this object alone owns the window and dc, and
    // its destructor releases them after deleting the context.
    WglContext(Surface surface, HGLRC context, std::string description)
        : surface(surface), context(context), text(std::move(description)) {}

    ~WglContext() override {
        if (wglGetCurrentContext() == context) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(context);
        surface.release();
    }

    bool makeCurrent() override { return wglMakeCurrent(surface.dc, context) == TRUE; }

    void doneCurrent() override { wglMakeCurrent(nullptr, nullptr); }

    std::string description() const override { return text; }

private:
    Surface surface;
    HGLRC context;
    std::string text;
};

// Core entry points come from wglGetProcAddress; the OpenGL 1.1 ones only from opengl32's exports.
// Some drivers answer small integers or -1 instead of null for names they do not know.
GLADapiproc wglResolver(const char* name) {
    // For example, glGenFramebuffers comes from the first branch, while glClear, an OpenGL 1.1
    // function, falls through to opengl32's exports. The module handle is looked up once and then
    // kept.
    const PROC proc = wglGetProcAddress(name);
    const auto bits = reinterpret_cast<intptr_t>(proc);
    if (bits != 0 && bits != 1 && bits != 2 && bits != 3 && bits != -1) {
        return reinterpret_cast<GLADapiproc>(reinterpret_cast<void*>(proc));
    }
    static const HMODULE library = GetModuleHandleW(L"opengl32.dll");
    return library == nullptr
               ? nullptr
               : reinterpret_cast<GLADapiproc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

// The steps run in order: window class, surface, legacy lookup, then ContextRequests from 4.1 core
// down to the driver default, where the first context WGL gives wins. The surface is released on
// every failure once it exists, and on success it moves into the WglContext.
std::unique_ptr<GlContext> createPlatformContext(GLADloadfunc& resolver, std::string& error) {
    if (!registerWindowClass(error)) {
        return nullptr;
    }
    Surface surface;
    if (!createSurface(surface, error)) {
        return nullptr;
    }
    const CreateContextAttribs createContextAttribs = findCreateContextAttribs(surface.dc, error);
    if (createContextAttribs == nullptr) {
        surface.release();
        return nullptr;
    }

    std::string tried;
    for (const ContextRequest& request : ContextRequests) {
        // A request with major 0 passes an empty attribute list, leaving version and profile to
        // the driver. Otherwise the list asks for request.major.request.minor with the core
        // profile bit and ends with the 0 terminator.
        const int versioned[] = {WglContextMajorVersion,
                                 request.major,
                                 WglContextMinorVersion,
                                 request.minor,
                                 WglContextProfileMask,
                                 WglContextCoreProfileBit,
                                 0};
        const int unversioned[] = {0};
        const HGLRC context =
            createContextAttribs(surface.dc, nullptr, request.major > 0 ? versioned : unversioned);
        if (context != nullptr) {
            // The resolver is written only once a context exists, so a failed attempt leaves the
            // caller's resolver untouched.
            resolver = wglResolver;
            return std::make_unique<WglContext>(
                surface, context, std::string("WGL, OpenGL context requested as ") + request.label);
        }
        // Each refusal adds its label and GetLastError, so the final message reads for example
        // "WGL refused every OpenGL context (4.1 core (error N), 3.3 core (error N), ...)".
        tried += std::string(tried.empty() ? "" : ", ") + request.label + " (error " +
                 std::to_string(GetLastError()) + ")";
    }
    surface.release();
    error = "WGL refused every OpenGL context (" + tried + ")";
    return nullptr;
}

}  // namespace ffglhost
