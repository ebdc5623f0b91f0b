#include "GlFrame.h"

#include <FlippedRows.h>
#include <GlErrorDrain.h>
#include <glad/gl.h>

namespace frei0r {

namespace {

GLuint makeTexture(uint32_t width, uint32_t height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

bool GlFrame::create(const ffglhost::PluginLibrary& plugin, uint32_t w, uint32_t h, bool takesInput) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w == 0 || h == 0 || w > uint32_t(maxSize) || h > uint32_t(maxSize)) {
        return false;
    }
    width = w;
    height = h;
    ffglhost::drainGlErrors();
    if (takesInput) {
        inputTexture = makeTexture(w, h);
    }
    outputTexture = makeTexture(w, h);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
        releaseGl();
        return false;
    }
    // The effect sets up its GL objects here, with our framebuffer bound as it will be for frames.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, GLsizei(w), GLsizei(h));
    id = plugin.instantiate(FFGLViewportStruct{0, 0, w, h});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (id == nullptr) {
        releaseGl();
        return false;
    }
    plugin.setHostInfo(id, "frei0r adapter", "1.0");
    rows.assign(size_t(w) * h, 0);
    return true;
}

void GlFrame::destroy(const ffglhost::PluginLibrary& plugin) {
    if (id != nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        plugin.deinstantiate(id);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        id = nullptr;
    }
    releaseGl();
    rows.clear();
    rows.shrink_to_fit();
}

void GlFrame::releaseGl() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &outputTexture);
    glDeleteTextures(1, &inputTexture);
    framebuffer = 0;
    outputTexture = 0;
    inputTexture = 0;
    ffglhost::drainGlErrors();
}

void GlFrame::upload(const uint32_t* in) {
    ffglhost::copyRowsFlipped(in, rows.data(), size_t(width) * 4, height);
    glBindTexture(GL_TEXTURE_2D, inputTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE,
                    rows.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlFrame::readBack(uint32_t* out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ffglhost::copyRowsFlipped(rows.data(), out, size_t(width) * 4, height);
}

bool GlFrame::process(const ffglhost::PluginLibrary& plugin, const uint32_t* in, uint32_t* out) {
    ffglhost::drainGlErrors();
    FFGLTextureStruct texture{width, height, width, height, inputTexture};
    FFGLTextureStruct* inputs[1] = {&texture};
    const bool withInput = inputTexture != 0 && in != nullptr;
    if (withInput) {
        upload(in);
    }
    // The state FFGL hosts hand over: our framebuffer bound for drawing and reading, its full
    // viewport, cleared so that an effect that draws nothing shows nothing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ProcessOpenGLStruct record{withInput ? 1u : 0u, withInput ? inputs : nullptr, framebuffer};
    const bool drawn = plugin.processFrame(id, &record) == FF_SUCCESS;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawn) {
        readBack(out);
    }
    return drawn;
}

}  // namespace frei0r
