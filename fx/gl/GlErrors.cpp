/*
 * Clears GL's pending error flags with a bounded loop of glGetError calls.
 */
#include "GlErrors.h"

#include <glad/gl.h>

namespace fx::gl {

namespace {

constexpr int MaxErrorDrain = 8;

}  // namespace

void drainGlErrors() {
    for (int i = 0; i < MaxErrorDrain && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace fx::gl
