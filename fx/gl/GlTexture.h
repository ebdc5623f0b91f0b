// Wrappers of GL image objects. Each owning wrapper is empty when default-built (no GL call), move-only
// (a copy could delete one name twice), and either holds a whole object or nothing. Destructors make
// no GL calls: the owner calls release() while the context is current, and debug builds assert that a
// destroyed wrapper holds no name.
#pragma once

#include <cstdint>

#include "ContextLocal.h"
#include "GlObjects.h"

namespace fx::gl {

// A texture name someone else owns (the host's input, or a texture of one of our wrappers): it can be
// bound and sampled, never deleted through this.
class TextureRef {
public:
    constexpr TextureRef() = default;
    constexpr explicit TextureRef(uint32_t name) : texture(name) {}

    constexpr uint32_t id() const { return texture; }

private:
    uint32_t texture = 0;
};

class GlTexture {
public:
    GlTexture() = default;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    // A new wrapper takes the texture over and leaves the moved-from one empty. There is no assignment:
    // assigning over a wrapper that holds a texture would lose it.
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&&) = delete;
    ~GlTexture();

    // Replaces any texture held. Without pixels, format and type follow the internal format.
    bool create(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap,
                const void* pixels, uint32_t format, uint32_t type);
    void release();
    // Lets go of the texture without a GL call, when no context of its share group is current: only
    // there could it be deleted, and it goes with the group.
    void abandonToGroup();

    bool empty() const { return texture == 0; }
    uint32_t id() const { return texture; }
    TextureRef ref() const { return TextureRef(texture); }
    int32_t width() const { return texWidth; }
    int32_t height() const { return texHeight; }
    uint32_t internalFormat() const { return texFormat; }

private:
    uint32_t texture = 0;
    int32_t texWidth = 0;
    int32_t texHeight = 0;
    uint32_t texFormat = 0;
};

// A texture with a framebuffer that renders into it. The texture is shared by every context of the
// host's share group; the framebuffer is a container, made in each context the target is used in
// (the one of currentContext()).
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    // Moves as GlTexture does, with the same reason for no assignment.
    RenderTarget(RenderTarget&& other) noexcept = default;
    RenderTarget& operator=(RenderTarget&&) = delete;
    ~RenderTarget() = default;

    // True when the target exists with this size and internal format on return, with a framebuffer in
    // the current context. Makes no GL call when it already does. A target that exists but has no
    // framebuffer here yet gets one, contents kept; otherwise it is remade cleared to transparent
    // black. Leaves its framebuffer bound and, when remade, the viewport at its size.
    bool ensure(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap);
    // Deletes the texture and the framebuffers the current context can see. A framebuffer that only
    // its own context can see can be deleted only there; it goes with its context.
    void release();
    // Lets go of the texture and every framebuffer without a GL call, when no context of the
    // texture's share group is current: there a framebuffer of the same name holding a texture of
    // the same name is the other group's own. They go with their contexts and their group.
    void abandonToGroup();

    bool empty() const { return colour.empty(); }
    // The framebuffer of the current context; 0 until ensure() made it there.
    uint32_t framebuffer() const;
    const GlTexture& texture() const { return colour; }
    int32_t width() const { return colour.width(); }
    int32_t height() const { return colour.height(); }

private:
    struct ContextFramebuffer {
        uint64_t context = 0;  // ContextKey id of the context that made it
        Framebuffer framebuffer;
        uint32_t texture = 0;  // generation of the texture it holds
    };

    // This context's row, emptied first when the row was handed to another context.
    ContextFramebuffer* here();
    // Makes or updates this context's framebuffer to hold the current texture; false when refused.
    bool attach(ContextFramebuffer& framebuffer);
    // Deletes this context's framebuffer and the texture.
    void dropHere(ContextFramebuffer& framebuffer);

    GlTexture colour;
    // Counts the textures made, so that a framebuffer of another context sees it holds an old one.
    uint32_t generation = 0;
    ContextFramebuffer framebuffers[MaxContexts];
};

// Makes unit GL_TEXTURE0 + unit active and binds texture to its 2D target.
void bindTextureUnit(uint32_t unit, TextureRef texture);

}  // namespace fx::gl
