// Owning wrappers of the GL objects known by a bare name: vertex arrays, framebuffers, buffers and
// samplers, one class per kind, so that one kind's name never reaches another kind's calls. Like the
// textures, each is empty when default-built (no GL call) and move-only (a copy could delete one name
// twice); the destructor makes no GL call, the owner calls release() while the context is current,
// and debug builds assert that nothing is left.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace fx::gl {

// The GL calls of each kind. Vertex arrays and framebuffers are containers: they exist only in the
// context that made them, so only there can they be deleted.
struct VertexArrayCalls {
    static constexpr bool perContext = true;
    static void generate(uint32_t& name);
    static void remove(uint32_t name);
};
struct FramebufferCalls {
    static constexpr bool perContext = true;
    static void generate(uint32_t& name);
    static void remove(uint32_t name);
};
struct BufferCalls {
    static constexpr bool perContext = false;
    static void generate(uint32_t& name);
    static void remove(uint32_t name);
};
struct SamplerCalls {
    static constexpr bool perContext = false;
    static void generate(uint32_t& name);
    static void remove(uint32_t name);
};

template <typename Calls>
class GlObject {
public:
    GlObject() = default;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    // A new wrapper takes the name over. There is no assignment: assigning over a wrapper that holds a
    // name would lose it, and deleting it there would be a GL call in a place that looks like none.
    GlObject(GlObject&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlObject& operator=(GlObject&&) = delete;
    ~GlObject() { assert(name == 0 && "GL object not released while its context was current"); }

    // Makes an object unless one is held; false when GL gave none.
    bool ensure() {
        if (name == 0) Calls::generate(name);
        return name != 0;
    }
    // Deletes the object: for a container, the context that made it must be current.
    void release() {
        if (name != 0) Calls::remove(name);
        name = 0;
    }
    // Lets go of a container of a context that is not current: only there could it be deleted, and it
    // goes with that context.
    void abandon() {
        static_assert(Calls::perContext, "a shared object can be released in any context of its group");
        name = 0;
    }
    // Lets go of a shared object whose group has no context current here: only a context of that group
    // could delete it, and it goes with the group.
    void abandonToGroup() {
        static_assert(!Calls::perContext, "a container belongs to one context: abandon() it");
        name = 0;
    }

    bool empty() const { return name == 0; }
    uint32_t id() const { return name; }

private:
    uint32_t name = 0;
};

using VertexArray = GlObject<VertexArrayCalls>;
using Framebuffer = GlObject<FramebufferCalls>;
using Buffer = GlObject<BufferCalls>;
using Sampler = GlObject<SamplerCalls>;

}  // namespace fx::gl
