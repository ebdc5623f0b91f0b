// EGL contexts in the share group of the test's own, for tests that draw one instance in several
// contexts as hosts with a preview and an output window do.
#pragma once

#include <EGL/egl.h>

namespace frames {

// The context current when it is made (not owned), or a new one with the same configuration and
// version, surfaceless like the test's own: in that context's share group, or in a group of its own.
class SharedContext {
public:
    static SharedContext current();
    static SharedContext sharingCurrent();
    static SharedContext unsharedLikeCurrent();

    SharedContext(SharedContext&& other) noexcept;
    SharedContext& operator=(SharedContext&&) = delete;
    ~SharedContext();

    bool made() const { return context != EGL_NO_CONTEXT; }
    bool makeCurrent() const;
    EGLContext handle() const { return context; }

private:
    static SharedContext likeCurrent(bool sharing);
    SharedContext(EGLDisplay d, EGLContext c, bool own) : display(d), context(c), owned(own) {}

    EGLDisplay display;
    EGLContext context;
    bool owned;
};

}  // namespace frames
