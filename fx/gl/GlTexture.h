// Wrappers of GL image objects. Each owning wrapper is empty when default-built (no GL call), move-only
// (a copy could delete one name twice), and either holds a whole object or nothing. Destructors make
// no GL calls: the owner calls release() while the context is current, and debug builds assert that a
// destroyed wrapper holds no name.
#pragma once

#include <cstdint>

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
    // The moved-from wrapper is left empty; the target must be empty already, or its name would leak.
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    ~GlTexture();

    // Replaces any texture held. Without pixels, format and type follow the internal format.
    bool create(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap,
                const void* pixels, uint32_t format, uint32_t type);
    void release();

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

// A texture with a framebuffer that renders into it.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    ~RenderTarget();

    // True when the target exists with this size and internal format on return. Makes no GL call when
    // it already does; otherwise remakes it cleared to transparent black, leaving its framebuffer
    // bound and the viewport at its size.
    bool ensure(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap);
    void release();

    bool empty() const { return fbo == 0; }
    uint32_t framebuffer() const { return fbo; }
    const GlTexture& texture() const { return colour; }
    int32_t width() const { return colour.width(); }
    int32_t height() const { return colour.height(); }

private:
    GlTexture colour;
    uint32_t fbo = 0;
};

// Makes unit GL_TEXTURE0 + unit active and binds texture to its 2D target.
void bindTextureUnit(uint32_t unit, TextureRef texture);

}  // namespace fx::gl
