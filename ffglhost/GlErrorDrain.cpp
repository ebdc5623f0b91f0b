/*
 * Reads glGetError into a fixed array until GL answers no error or eight codes are stored,
 * whichever comes first.
 */
#include "GlErrorDrain.h"

#include <glad/gl.h>

namespace ffglhost {

DrainedGlErrors drainGlErrors() {
    DrainedGlErrors drained;
    while (drained.count < drained.codes.size()) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        drained.codes[drained.count++] = error;
    }
    return drained;
}

}  // namespace ffglhost
