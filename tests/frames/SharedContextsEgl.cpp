/*
 * Wraps EGL contexts for the tests. current borrows whatever context is current without owning it,
 * while sharingCurrent and unsharedLikeCurrent create an owned core-profile context with the
 * current one's configuration and GL version, either in its share group or in a group of its own.
 * Moving transfers the handle, and the destructor destroys only owned contexts.
 */
#include "SharedContextsEgl.h"

#include <EGL/eglext.h>
#include <glad/gl.h>

#include <utility>

namespace frames {

SharedContext SharedContext::current() {
    return SharedContext(eglGetCurrentDisplay(), eglGetCurrentContext(), false);
}

SharedContext SharedContext::sharingCurrent() {
    return likeCurrent(true);
}

SharedContext SharedContext::unsharedLikeCurrent() {
    return likeCurrent(false);
}

// Needs a current context, since both the EGL handles and the GL version are read from it; returns
// a context whose made() is false when none is current, the API cannot be bound or the
// configuration cannot be found.
SharedContext SharedContext::likeCurrent(bool sharing) {
    const SharedContext first = current();
    if (first.display == EGL_NO_DISPLAY || first.context == EGL_NO_CONTEXT ||
        eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return SharedContext(EGL_NO_DISPLAY, EGL_NO_CONTEXT, false);
    }
    EGLint configId = 0;
    // The configuration is looked up by the current context's ID, so the new context is compatible
    // for sharing.
    eglQueryContext(first.display, first.context, EGL_CONFIG_ID, &configId);
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLint count = 0;
    const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (configId != 0 &&
        (eglChooseConfig(first.display, byId, &config, 1, &count) != EGL_TRUE || count < 1)) {
        return SharedContext(EGL_NO_DISPLAY, EGL_NO_CONTEXT, false);
    }
    // For a current 4.5 context this requests a 4.5 core context.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 major,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 minor,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // eglCreateContext gives EGL_NO_CONTEXT on failure, which made() reports; the destructor skips
    // that handle even though it is marked owned.
    return SharedContext(
        first.display,
        eglCreateContext(first.display, config, sharing ? first.context : EGL_NO_CONTEXT, attributes), true);
}

// The moved-from object keeps EGL_NO_CONTEXT, so its destructor does nothing.
SharedContext::SharedContext(SharedContext&& other) noexcept
    : display(other.display), context(std::exchange(other.context, EGL_NO_CONTEXT)), owned(other.owned) {}

SharedContext::~SharedContext() {
    if (owned && context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
}

bool SharedContext::makeCurrent() const {
    // Binds with no draw or read surface, as the test's own context is used.
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

}  // namespace frames
