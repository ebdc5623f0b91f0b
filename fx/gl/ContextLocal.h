// Vertex arrays and framebuffers hold other objects, and GL never shares such containers between
// contexts, not even between contexts that share their textures, buffers and programs. A host may
// draw one instance in several shared contexts, so each of those gets containers of its own, kept in
// small tables per instance whose rows the contexts take in turn.
#pragma once

#include <cstdint>

#include "GlObjects.h"

namespace fx::gl {

// How many contexts one instance keeps containers for at a time. A further context takes the row of
// the one that drew least recently: a host that threw that context away loses nothing, one that still
// draws in it gets new containers there on its next frame.
constexpr int MaxContexts = 4;

// The row of the tables in use, and which context holds it: a row handed to another context gets a
// new id, so that containers made for the context before are never used in the new one. Ids never
// repeat within the process; 0 is none.
struct ContextKey {
    int slot;  // -1: no row, nothing of the instance can be drawn
    uint64_t id;
};

// A number never handed out before in this process (nor, most likely, by another library built on
// this framework and loaded beside it), never 0: a token that marks GL objects as this process's own.
uint64_t newToken();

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
// apart by a token it carries, the row's id, stored as the offset of an attribute no draw enables.
// Vertex-array names repeat from context to context, and a context keeps the vertex arrays of rows it
// has lost, so the name alone proves nothing; an id is never given twice, so no other vertex array
// carries it, whatever its name.
class ContextVertexArrays {
public:
    ContextVertexArrays() = default;
    ContextVertexArrays(const ContextVertexArrays&) = delete;
    ContextVertexArrays& operator=(const ContextVertexArrays&) = delete;

    // The key of the current context, with a vertex array made here when this instance has none here
    // yet; slot -1 when GL refused. Leaves a vertex array bound.
    ContextKey enter();
    // The key of the current context, slot -1 when this instance has nothing here; makes nothing.
    ContextKey find();
    // The vertex array of the row; an empty one for slot -1.
    const VertexArray& vertexArray(ContextKey key) const;
    // Deletes the current context's vertex array and the token buffer. Those of other contexts can only
    // be deleted there; they go with their contexts.
    void release();
    // Lets go of everything without a GL call, when the current context is not of the instance's share
    // group: none of its vertex arrays is here, and the token buffer's name is another group's object.
    // They end with their contexts and their group.
    void abandonToGroup();

private:
    bool carriesToken(int slot) const;
    // Empties the rows' bookkeeping once their vertex arrays are gone.
    void forgetRows();
    ContextKey use(int slot);

    // The buffer the token attributes point into; GL takes an offset only with a buffer. It never gets
    // storage, and no draw reads it.
    Buffer tokenBuffer;
    VertexArray arrays[MaxContexts];
    uint64_t tokens[MaxContexts] = {};
    uint64_t lastUse[MaxContexts] = {};
    uint64_t uses = 0;
    // Where the search starts: the context of the frame before.
    int last = 0;
};

}  // namespace fx::gl
