// Vertex arrays and framebuffers hold other objects, and GL never shares such containers between
// contexts, not even between contexts that share their textures, buffers and programs. A host may
// draw one instance in several shared contexts, so each of those gets containers of its own, kept in
// small tables per instance whose rows the contexts take in turn.
#pragma once

#include <cstdint>

namespace fx::gl {

// How many contexts one instance keeps containers for at a time. A further context takes the row of
// the one that drew least recently: a host that threw that context away loses nothing, one that still
// draws in it gets new containers there on its next frame.
constexpr int MaxContexts = 4;

// The row of the tables in use, and which context holds it: a row handed to another context gets a
// new id, so that containers made for the context before are never used in the new one.
struct ContextKey {
    int slot;  // -1: no row, nothing of the instance can be drawn
    uint32_t id;
};

// The key in use on this thread: per thread, as GL's own current context is. Code that never sets one
// (a single context) works in row 0.
ContextKey currentContext();

// Sets the thread's key for its lifetime and puts the previous one back afterwards.
class ContextScope {
public:
    explicit ContextScope(ContextKey key);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ContextKey previous;
};

// An instance's attribute-less vertex arrays, one per context it draws in. Each tells its own context
// apart: it holds the instance's marker buffer as its element array buffer. Buffers are shared, so no
// vertex array of another context, the host's included, can hold the marker, even under the same name.
class ContextVertexArrays {
public:
    ContextVertexArrays() = default;
    ContextVertexArrays(const ContextVertexArrays&) = delete;
    ContextVertexArrays& operator=(const ContextVertexArrays&) = delete;
    ~ContextVertexArrays();

    // The key of the current context, with a vertex array made here when this instance has none here
    // yet; slot -1 when GL refused. Leaves a vertex array bound.
    ContextKey enter();
    // The key of the current context, slot -1 when this instance has nothing here; makes nothing.
    ContextKey find();
    // The vertex array of the row; 0 for slot -1.
    uint32_t vertexArray(ContextKey key) const;
    // Deletes the current context's vertex array and the marker. Those of other contexts can only be
    // deleted there; they go with their contexts.
    void release();

private:
    bool holdsMarker(int slot) const;
    ContextKey use(int slot);

    uint32_t marker = 0;
    uint32_t arrays[MaxContexts] = {};
    uint32_t ids[MaxContexts] = {};
    uint64_t lastUse[MaxContexts] = {};
    uint64_t uses = 0;
    uint32_t lastId = 0;
    // Where the search starts: the context of the frame before.
    int last = 0;
};

}  // namespace fx::gl
