#include "ContextLocal.h"

#include <glad/gl.h>

#include <cassert>

namespace fx::gl {

namespace {

thread_local ContextKey key = {0, 0};

}  // namespace

ContextKey currentContext() {
    return key;
}

ContextScope::ContextScope(ContextKey newKey) : previous(key) {
    key = newKey;
}

ContextScope::~ContextScope() {
    key = previous;
}

ContextVertexArrays::~ContextVertexArrays() {
    assert(marker == 0 && "vertex arrays not released while a context was current");
}

bool ContextVertexArrays::holdsMarker(int slot) const {
    // A name this context never made is no vertex array here, and binding it would be an error.
    if (arrays[slot] == 0 || glIsVertexArray(arrays[slot]) == GL_FALSE) return false;
    glBindVertexArray(arrays[slot]);
    GLint held = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &held);
    return static_cast<GLuint>(held) == marker;
}

ContextKey ContextVertexArrays::use(int slot) {
    last = slot;
    lastUse[slot] = ++uses;
    return ContextKey{slot, ids[slot]};
}

ContextKey ContextVertexArrays::find() {
    if (marker == 0) return ContextKey{-1, 0};
    for (int i = 0; i < MaxContexts; ++i) {
        const int slot = (last + i) % MaxContexts;
        if (holdsMarker(slot)) return use(slot);
    }
    return ContextKey{-1, 0};
}

ContextKey ContextVertexArrays::enter() {
    const ContextKey found = find();
    if (found.slot >= 0) return found;
    int slot = 0;
    for (int s = 1; s < MaxContexts; ++s) {
        if (lastUse[s] < lastUse[slot]) slot = s;
    }
    if (marker == 0) glGenBuffers(1, &marker);
    GLuint made = 0;
    glGenVertexArrays(1, &made);
    if (marker == 0 || made == 0) return ContextKey{-1, 0};
    // The row's old vertex array belongs to another context: it cannot be deleted from here.
    arrays[slot] = made;
    glBindVertexArray(made);
    // Binding a new name makes the buffer object; it never needs storage.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, marker);
    ids[slot] = ++lastId;
    return use(slot);
}

uint32_t ContextVertexArrays::vertexArray(ContextKey key) const {
    return key.slot >= 0 && key.slot < MaxContexts ? arrays[key.slot] : 0;
}

void ContextVertexArrays::release() {
    if (marker == 0) return;
    const ContextKey here = find();
    // The search may have left some vertex array of this context bound, even one of the host's.
    glBindVertexArray(0);
    if (here.slot >= 0) glDeleteVertexArrays(1, &arrays[here.slot]);
    glDeleteBuffers(1, &marker);
    marker = 0;
    for (int slot = 0; slot < MaxContexts; ++slot) {
        arrays[slot] = 0;
        ids[slot] = 0;
        lastUse[slot] = 0;
    }
    uses = 0;
    last = 0;
}

}  // namespace fx::gl
