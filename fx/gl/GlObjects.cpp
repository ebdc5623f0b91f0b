/*
 * Gives each GlObject kind its generate and remove calls, each a single GL call on one name, so
 * the template stays free of GL headers.
 */
#include "GlObjects.h"

#include <glad/gl.h>

namespace fx::gl {

// GL writes the new name straight into the wrapper's field; ensure() then takes a name still 0 as
// failure.
void VertexArrayCalls::generate(uint32_t& name) {
    glGenVertexArrays(1, &name);
}

// The name comes by value; its address serves as the one-element array that GL deletes from.
void VertexArrayCalls::remove(uint32_t name) {
    glDeleteVertexArrays(1, &name);
}

void FramebufferCalls::generate(uint32_t& name) {
    glGenFramebuffers(1, &name);
}

void FramebufferCalls::remove(uint32_t name) {
    glDeleteFramebuffers(1, &name);
}

void BufferCalls::generate(uint32_t& name) {
    glGenBuffers(1, &name);
}

void BufferCalls::remove(uint32_t name) {
    glDeleteBuffers(1, &name);
}

void SamplerCalls::generate(uint32_t& name) {
    glGenSamplers(1, &name);
}

void SamplerCalls::remove(uint32_t name) {
    glDeleteSamplers(1, &name);
}

}  // namespace fx::gl
