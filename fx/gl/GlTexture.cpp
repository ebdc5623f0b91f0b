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

// Some drivers, Mesa among them, share framebuffers across a share group after all, so one made for
// another context may be visible here. Under the same name this context may also have one of its own,
// the host's included: the name is ours only if the framebuffer holds our texture. Every binding is
// put back.
bool holdsTexture(GLuint framebuffer, GLuint texture) {
    if (texture == 0 || glIsFramebuffer(framebuffer) == GL_FALSE) return false;
    GLint draw = 0;
    GLint read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_TEXTURE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    return type == GL_TEXTURE && static_cast<GLuint>(name) == texture;
}

}  // namespace

GlTexture::GlTexture(GlTexture&& other) noexcept
    : texture(std::exchange(other.texture, 0)),
      texWidth(std::exchange(other.texWidth, 0)),
      texHeight(std::exchange(other.texHeight, 0)),
      texFormat(std::exchange(other.texFormat, 0)) {}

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
    abandonToGroup();
}

void GlTexture::abandonToGroup() {
    texture = 0;
    texWidth = 0;
    texHeight = 0;
    texFormat = 0;
}

uint32_t RenderTarget::framebuffer() const {
    const ContextKey key = currentContext();
    if (key.slot < 0) return 0;
    const ContextFramebuffer& row = framebuffers[key.slot];
    return row.context == key.id ? row.framebuffer.id() : 0;
}

RenderTarget::ContextFramebuffer* RenderTarget::here() {
    const ContextKey key = currentContext();
    if (key.slot < 0) return nullptr;
    ContextFramebuffer& row = framebuffers[key.slot];
    if (row.context != key.id) {
        // The row was handed over: its framebuffer belongs to the context that had it.
        row.framebuffer.abandon();
        row.context = key.id;
        row.texture = 0;
    }
    return &row;
}

bool RenderTarget::attach(ContextFramebuffer& row) {
    if (!row.framebuffer.ensure()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, row.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        row.framebuffer.release();
        return false;
    }
    row.texture = generation;
    return true;
}

bool RenderTarget::ensure(int32_t newWidth, int32_t newHeight, uint32_t newInternalFormat, uint32_t filter,
                          uint32_t wrap) {
    ContextFramebuffer* row = here();
    if (row == nullptr) return false;
    // Called every frame: an unchanged target costs five comparisons and no GL call. Filter and wrap
    // are deliberately not compared; changing them alone keeps the target and its contents.
    const bool sameTexture = !colour.empty() && colour.width() == newWidth && colour.height() == newHeight &&
                             colour.internalFormat() == newInternalFormat;
    if (sameTexture && !row->framebuffer.empty() && row->texture == generation) return true;
    // First use in this context, or its framebuffer still holds a texture since replaced elsewhere:
    // the texture itself is shared and keeps its contents.
    if (sameTexture) return attach(*row);

    // Framebuffers of other contexts stay: they take the new texture when next used there.
    dropHere(*row);
    if (!colour.create(newWidth, newHeight, newInternalFormat, filter, wrap, nullptr, GL_RGBA,
                       GL_UNSIGNED_BYTE)) {
        return false;
    }
    ++generation;
    if (!attach(*row)) {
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

void RenderTarget::dropHere(ContextFramebuffer& row) {
    row.framebuffer.release();
    colour.release();
}

void RenderTarget::release() {
    const ContextKey key = currentContext();
    for (int slot = 0; slot < MaxContexts; ++slot) {
        ContextFramebuffer& row = framebuffers[slot];
        const bool madeHere = slot == key.slot && row.context == key.id;
        if (!row.framebuffer.empty() && (madeHere || holdsTexture(row.framebuffer.id(), colour.id()))) {
            row.framebuffer.release();
        } else {
            row.framebuffer.abandon();
        }
        row.context = 0;
        row.texture = 0;
    }
    colour.release();
}

void RenderTarget::abandonToGroup() {
    for (ContextFramebuffer& row : framebuffers) {
        row.framebuffer.abandon();
        row.context = 0;
        row.texture = 0;
    }
    colour.abandonToGroup();
}

void bindTextureUnit(uint32_t unit, TextureRef texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.id());
}

}  // namespace fx::gl
