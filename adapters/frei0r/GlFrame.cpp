#include "GlFrame.h"

#include <FlippedRows.h>
#include <GlErrorDrain.h>
#include <glad/gl.h>

#include <cstring>

namespace frei0r {

namespace {

// GL_MESA_pack_invert (not in glad's core header): read-backs deliver the top row first.
constexpr GLenum PackInvertMesa = 0x8758;

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) {
            return true;
        }
    }
    return false;
}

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
    readsTopRowFirst = hasExtension("GL_MESA_pack_invert");
    // The row buffer turns the input's rows, and the read-back's where the driver cannot.
    if (takesInput || !readsTopRowFirst) {
        rows.assign(size_t(w) * h, 0);
    }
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
    cleared = false;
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

// Where the driver can turn the rows itself, the pixels go straight into the host's frame (its rows
// are packed, width * 4 bytes, which the pack alignment of 4 always fits): one copy instead of two.
void GlFrame::readBack(uint32_t* out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (readsTopRowFirst) {
        glPixelStorei(PackInvertMesa, GL_TRUE);
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, out);
        glPixelStorei(PackInvertMesa, GL_FALSE);
    } else {
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        ffglhost::copyRowsFlipped(rows.data(), out, size_t(width) * 4, height);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// The state FFGL hosts hand over: our framebuffer bound for drawing and reading, its full viewport,
// cleared so that an effect that draws nothing shows nothing (by the last frame, or here when no
// frame ended as it should).
bool GlFrame::draw(const ffglhost::PluginLibrary& plugin, bool withInput) {
    FFGLTextureStruct texture{width, height, width, height, inputTexture};
    FFGLTextureStruct* inputs[1] = {&texture};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    if (!cleared) {
        clear();
    }
    cleared = false;
    ProcessOpenGLStruct record{withInput ? 1u : 0u, withInput ? inputs : nullptr, framebuffer};
    const bool drawn = plugin.processFrame(id, &record) == FF_SUCCESS;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
}

bool GlFrame::process(const ffglhost::PluginLibrary& plugin, const uint32_t* in, uint32_t* out) {
    ffglhost::drainGlErrors();
    const bool withInput = inputTexture != 0 && in != nullptr;
    if (withInput) {
        upload(in);
    }
    const bool drawn = draw(plugin, withInput);
    if (drawn) {
        readBack(out);
    }
    clearForNextFrame();
    return drawn;
}

void GlFrame::clear() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A clear at the start of a frame runs on its own while the effect draws into targets of its own
// first, and the host waits for it. Done once a frame is read back and flushed, the driver clears while
// the host works on the frame it got.
void GlFrame::clearForNextFrame() {
    clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();
    cleared = true;
}

}  // namespace frei0r
