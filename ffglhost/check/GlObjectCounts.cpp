#include "GlObjectCounts.h"

#include <glad/gl.h>

#include <algorithm>

namespace ffglhost {

bool GlObjectCounts::operator==(const GlObjectCounts& other) const {
    return textures == other.textures && framebuffers == other.framebuffers &&
           renderbuffers == other.renderbuffers && buffers == other.buffers &&
           vertexArrays == other.vertexArrays && programs == other.programs && shaders == other.shaders;
}

namespace {

using IsName = GLboolean (*)(GLuint);

// Drivers that hand out names in rising order (Mesa does) put every live name below the next fresh
// one; the fixed range covers drivers that reuse freed names.
int countNames(uint32_t maxName, void (*generate)(GLsizei, GLuint*), void (*destroy)(GLsizei, const GLuint*),
               IsName isName) {
    GLuint probe = 0;
    generate(1, &probe);
    destroy(1, &probe);
    const uint32_t last = std::max(maxName, probe);
    int live = 0;
    for (uint32_t name = 1; name <= last; ++name) {
        live += isName(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

}  // namespace

GlObjectCounts countGlObjects(uint32_t maxName) {
    GlObjectCounts counts;
    counts.textures = countNames(maxName, glGenTextures, glDeleteTextures, glIsTexture);
    counts.framebuffers = countNames(maxName, glGenFramebuffers, glDeleteFramebuffers, glIsFramebuffer);
    counts.renderbuffers = countNames(maxName, glGenRenderbuffers, glDeleteRenderbuffers, glIsRenderbuffer);
    counts.buffers = countNames(maxName, glGenBuffers, glDeleteBuffers, glIsBuffer);
    counts.vertexArrays = countNames(maxName, glGenVertexArrays, glDeleteVertexArrays, glIsVertexArray);

    // Programs and shaders share one namespace.
    const GLuint probe = glCreateProgram();
    glDeleteProgram(probe);
    const uint32_t last = std::max(maxName, probe);
    for (uint32_t name = 1; name <= last; ++name) {
        counts.programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
        counts.shaders += glIsShader(name) == GL_TRUE ? 1 : 0;
    }
    return counts;
}

}  // namespace ffglhost
