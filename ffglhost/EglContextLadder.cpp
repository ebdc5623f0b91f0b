/*
 * Helpers for a surfaceless desktop OpenGL context with EGL. An exact extension match decides
 * whether a config can be skipped, and a loop over ContextRequests tries each version in turn
 * until the caller's accept check takes one. Each failure is added to one readable string, using
 * the error names below.
 */
#include "EglContextLadder.h"

#include <EGL/eglext.h>

#include <cstring>

#include "GlContextBackend.h"

namespace ffglhost {

bool hasEglExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    // strstr alone would also match a prefix, such as EGL_KHR_image inside EGL_KHR_image_base. The
    // starts and ends checks require a space or the list's edge on both sides, and the search
    // resumes past each false hit.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

bool chooseDesktopGlConfig(EGLDisplay display, EGLConfig& config) {
    // Set before any return, so the caller never reads an unset config. With
    // EGL_KHR_no_config_context, EGL_NO_CONFIG_KHR is itself the config to pass on.
    config = EGL_NO_CONFIG_KHR;
    if (hasEglExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        return true;
    }
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    // Asks for a single config; success needs both a true return and at least one match.
    return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count >= 1;
}

LadderContext createLadderContext(EGLDisplay display, EGLConfig config,
                                  const std::function<bool(EGLContext)>& accept, std::string& tried) {
    for (const ContextRequest& request : ContextRequests) {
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
        if (context == EGL_NO_CONTEXT) {
            // Entries are joined by a comma and a space, with no separator before the first one.
            tried +=
                std::string(tried.empty() ? "" : ", ") + request.label + " " + eglErrorName(eglGetError());
            continue;
        }
        if (accept(context)) {
            return {context, request.label};
        }
        tried += std::string(tried.empty() ? "" : ", ") + request.label + " not usable";
        // A refused context is destroyed before the next request, so only the returned context
        // survives.
        eglDestroyContext(display, context);
    }
    // An empty result: no context and a null label.
    return {};
}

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

}  // namespace ffglhost
