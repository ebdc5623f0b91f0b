#include "GlTexture.h"

#include <glad/gl.h>

#include <cassert>
#include <utility>

#include "GlErrors.h"

namespace fx::gl {

namespace {

// Without pixels GL still validates format and type against the internal format; float formats
// need a float type and one- and two-channel formats a matching format, or the upload fails.
void adjustForStorage(uint32_t internalFormat, uint32_t& format, uint32_t& type) {
    switch (internalFormat) {
        case GL_R8:
            format = GL_RED;
            break;
        case GL_R16F:
        case GL_R32F:
            format = GL_RED;
            type = GL_FLOAT;
            break;
        case GL_RG8:
            format = GL_RG;
            break;
        case GL_RG16F:
        case GL_RG32F:
            format = GL_RG;
            type = GL_FLOAT;
            break;
        case GL_RGBA16F:
        case GL_RGBA32F:
            type = GL_FLOAT;
            break;
        default:
            break;
    }
}

}  // namespace

GlTexture::GlTexture(GlTexture&& other) noexcept
    : texture(std::exchange(other.texture, 0)),
      texWidth(std::exchange(other.texWidth, 0)),
      texHeight(std::exchange(other.texHeight, 0)),
      texFormat(std::exchange(other.texFormat, 0)) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    assert(texture == 0 && "a texture still held would leak: release() it first");
    texture = std::exchange(other.texture, 0);
    texWidth = std::exchange(other.texWidth, 0);
    texHeight = std::exchange(other.texHeight, 0);
    texFormat = std::exchange(other.texFormat, 0);
    return *this;
}

GlTexture::~GlTexture() {
    assert(texture == 0 && "texture not released while its context was current");
}

bool GlTexture::create(int32_t newWidth, int32_t newHeight, uint32_t newInternalFormat, uint32_t filter,
                       uint32_t wrap, const void* pixels, uint32_t format, uint32_t type) {
    release();
    if (newWidth <= 0 || newHeight <= 0) {
        return false;
    }
    // Only errors raised by this upload may count against it.
    drainGlErrors();
    glGenTextures(1, &texture);
    if (texture == 0) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    // Single level: a texture without mipmaps is then complete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (pixels == nullptr) {
        adjustForStorage(newInternalFormat, format, type);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(newInternalFormat), newWidth, newHeight, 0, format,
                     type, nullptr);
    } else {
        // Our pixels come in tightly packed rows. The alignment is the host's own setting and goes
        // back as it was: a host uploading odd-width rows with it reads past its buffers under another.
        GLint hostAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &hostAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(newInternalFormat), newWidth, newHeight, 0, format,
                     type, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, hostAlignment);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        texture = 0;
        return false;
    }
    texWidth = newWidth;
    texHeight = newHeight;
    texFormat = newInternalFormat;
    return true;
}

void GlTexture::release() {
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
    texture = 0;
    texWidth = 0;
    texHeight = 0;
    texFormat = 0;
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : colour(std::move(other.colour)), fbo(std::exchange(other.fbo, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    assert(fbo == 0 && "a framebuffer still held would leak: release() it first");
    colour = std::move(other.colour);
    fbo = std::exchange(other.fbo, 0);
    return *this;
}

RenderTarget::~RenderTarget() {
    assert(fbo == 0 && "framebuffer not released while its context was current");
}

bool RenderTarget::ensure(int32_t newWidth, int32_t newHeight, uint32_t newInternalFormat, uint32_t filter,
                          uint32_t wrap) {
    // Called every frame: an unchanged target costs five comparisons and no GL call. Filter and wrap
    // are deliberately not compared; changing them alone keeps the target and its contents.
    if (fbo != 0 && !colour.empty() && colour.width() == newWidth && colour.height() == newHeight &&
        colour.internalFormat() == newInternalFormat) {
        return true;
    }
    release();
    if (!colour.create(newWidth, newHeight, newInternalFormat, filter, wrap, nullptr, GL_RGBA,
                       GL_UNSIGNED_BYTE)) {
        return false;
    }
    glGenFramebuffers(1, &fbo);
    if (fbo == 0) {
        colour.release();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    // A remade target never shows what the driver left in fresh storage.
    glViewport(0, 0, newWidth, newHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void RenderTarget::release() {
    if (fbo != 0) {
        glDeleteFramebuffers(1, &fbo);
    }
    fbo = 0;
    colour.release();
}

void bindTextureUnit(uint32_t unit, TextureRef texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.id());
}

}  // namespace fx::gl
