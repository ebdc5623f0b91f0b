// The headless host's own OpenGL context. One platform back end per system stands behind the small
// interface below (EGL on Linux, WGL on Windows); the host's GL calls go through its own copy of
// glad's pointers, loaded when a context is created.
#pragma once

#include <memory>
#include <string>

namespace ffglhost {

class GlContext {
public:
    virtual ~GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current on the calling thread (without any window surface).
    virtual bool makeCurrent() = 0;
    // Leaves the calling thread with no current context.
    virtual void doneCurrent() = 0;
    // Platform and version, for test logs, e.g. "EGL surfaceless, 4.5 (Core Profile) Mesa 22.3.6".
    virtual std::string description() const = 0;

protected:
    GlContext() = default;
};

// Creates a context for OpenGL 4.1 core, or the newest the driver offers when it cannot give that
// (the loader tests run on drivers told to report an older version), makes it current and loads the
// host's GL entry points. Null with a readable reason in error on failure, and for contexts older
// than OpenGL 3.0.
std::unique_ptr<GlContext> createGlContext(std::string& error);

}  // namespace ffglhost
