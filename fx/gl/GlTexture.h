// Wrappers of GL image objects. Either every field is set or all are 0; destructors make no GL calls,
// the owner releases explicitly while the context is current.
#pragma once

#include <cstdint>

namespace fx::gl {

struct GlTexture {
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0;

    // Replaces any texture held. Without pixels, format and type follow the internal format.
    bool create(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap,
                const void* pixels, uint32_t format, uint32_t type);
    void release();
};

// A texture with a framebuffer that renders into it.
struct RenderTarget : GlTexture {
    uint32_t framebuffer = 0;

    // True when the target exists with this size and internal format on return. Makes no GL call when
    // it already does; otherwise remakes it cleared to transparent black, leaving its framebuffer
    // bound and the viewport at its size.
    bool ensure(int32_t width, int32_t height, uint32_t internalFormat, uint32_t filter, uint32_t wrap);
    void release();
};

// Makes unit GL_TEXTURE0 + unit active and binds texture to its 2D target.
void bindTextureUnit(uint32_t unit, uint32_t texture);

}  // namespace fx::gl
