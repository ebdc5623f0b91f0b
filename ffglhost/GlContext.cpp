#include "GlContext.h"

#include <glad/gl.h>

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
    if (gladLoadGL(resolver) == 0) {
        error = "cannot load the OpenGL entry points for " + context->description();
        return nullptr;
    }
    // Leave no error of the set-up for the first check of a plugin call to find.
    drainGlErrors();
    return context;
}

}  // namespace ffglhost
