#include "ContextLocal.h"

#include <glad/gl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

namespace fx::gl {

namespace {

thread_local ContextKey key = {0, 0};

// The attribute whose offset carries the token. It is never enabled, so no draw reads it.
constexpr GLuint TokenAttribute = 0;

// Offsets are pointers and must not be negative.
constexpr uint64_t TokenMask = static_cast<uint64_t>(std::numeric_limits<intptr_t>::max());

// Where this copy of the library starts counting. Another library built on this framework and loaded
// beside it (another effect) counts on its own and may have drawn in the same contexts: mixing the
// counter's address with the time of loading starts each copy elsewhere in the token space.
uint64_t firstToken(const void* counter) {
    uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(counter)) ^
                     static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64's finaliser: nearby inputs land far apart.
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    return mixed ^ (mixed >> 31);
}

const void* asOffset(uint64_t token) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(token));
}

}  // namespace

uint64_t newToken() {
    static std::atomic<uint64_t> next{firstToken(&next)};
    for (;;) {
        // A fresh vertex array carries offset 0: the token never is.
        const uint64_t token = next.fetch_add(1, std::memory_order_relaxed) & TokenMask;
        if (token != 0) return token;
    }
}

ContextKey currentContext() {
    return key;
}

ContextScope::ContextScope(ContextKey newKey) : previous(key) {
    key = newKey;
}

ContextScope::~ContextScope() {
    key = previous;
}

bool ContextVertexArrays::carriesToken(int slot) const {
    // A name this context never made is no vertex array here, and binding it would be an error.
    const GLuint array = arrays[slot].id();
    if (array == 0 || glIsVertexArray(array) == GL_FALSE) return false;
    glBindVertexArray(array);
    void* offset = nullptr;
    glGetVertexAttribPointerv(TokenAttribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    return offset == asOffset(tokens[slot]);
}

ContextKey ContextVertexArrays::use(int slot) {
    last = slot;
    lastUse[slot] = ++uses;
    return ContextKey{slot, tokens[slot]};
}

ContextKey ContextVertexArrays::find() {
    if (tokenBuffer.empty()) return ContextKey{-1, 0};
    for (int i = 0; i < MaxContexts; ++i) {
        const int slot = (last + i) % MaxContexts;
        if (carriesToken(slot)) return use(slot);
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
    if (!tokenBuffer.ensure()) return ContextKey{-1, 0};
    // The row's old vertex array belongs to the context that had the row: it cannot be deleted here.
    arrays[slot].abandon();
    if (!arrays[slot].ensure()) return ContextKey{-1, 0};
    tokens[slot] = newToken();
    glBindVertexArray(arrays[slot].id());
    // Binding a new name makes the buffer object; it never needs storage.
    glBindBuffer(GL_ARRAY_BUFFER, tokenBuffer.id());
    glVertexAttribPointer(TokenAttribute, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, asOffset(tokens[slot]));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A driver that kept some other offset would never find the row again and make a vertex array in
    // every frame.
    if (!carriesToken(slot)) {
        glBindVertexArray(0);
        arrays[slot].release();
        tokens[slot] = 0;
        return ContextKey{-1, 0};
    }
    return use(slot);
}

const VertexArray& ContextVertexArrays::vertexArray(ContextKey row) const {
    static const VertexArray none;
    return row.slot >= 0 && row.slot < MaxContexts ? arrays[row.slot] : none;
}

void ContextVertexArrays::release() {
    if (tokenBuffer.empty()) return;
    const ContextKey here = find();
    // The search may have left some vertex array of this context bound, even one of the host's.
    glBindVertexArray(0);
    for (int slot = 0; slot < MaxContexts; ++slot) {
        if (slot == here.slot) {
            arrays[slot].release();
        } else {
            arrays[slot].abandon();
        }
    }
    // Vertex arrays left in other contexts still point into it; GL keeps it for them until they go.
    tokenBuffer.release();
    forgetRows();
}

void ContextVertexArrays::abandonToGroup() {
    for (VertexArray& array : arrays) array.abandon();
    tokenBuffer.abandonToGroup();
    forgetRows();
}

void ContextVertexArrays::forgetRows() {
    for (int slot = 0; slot < MaxContexts; ++slot) {
        tokens[slot] = 0;
        lastUse[slot] = 0;
    }
    uses = 0;
    last = 0;
}

}  // namespace fx::gl
