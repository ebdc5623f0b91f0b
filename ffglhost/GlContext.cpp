#include "GlContext.h"

#include <glad/gl.h>

#include <string>

#include "GlContextBackend.h"
#include "GlErrorDrain.h"

namespace ffglhost {

std::unique_ptr<GlContext> createGlContext(std::string& error) {
    error.clear();
    GLADloadfunc resolver = nullptr;
    std::unique_ptr<GlContext> context = createPlatformContext(resolver, error);
    if (context == nullptr) {
        return nullptr;
    }
    if (!context->makeCurrent()) {
        error = "cannot make the new context current: " + context->description();
        return nullptr;
    }
    const int version = gladLoadGL(resolver);
    if (version == 0) {
        error = "cannot load the OpenGL entry points for " + context->description();
        return nullptr;
    }
    // The host draws into framebuffer objects, which came with OpenGL 3.0: an older context has no
    // entry points for them.
    if (GLAD_VERSION_MAJOR(version) < 3) {
        error = "OpenGL " + std::to_string(GLAD_VERSION_MAJOR(version)) + "." +
                std::to_string(GLAD_VERSION_MINOR(version)) + " is older than 3.0, which the host needs (" +
                context->description() + ")";
        return nullptr;
    }
    // Leave no error of the set-up for the first check of a plugin call to find.
    drainGlErrors();
    return context;
}

}  // namespace ffglhost
