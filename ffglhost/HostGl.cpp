/*
 * Creates, fills, reads and frees the GL objects the host hands to plugins: an RGBA8 input texture
 * padded to its hardware size, and a framebuffer whose colour attachment 0 is a texture. The
 * create, update and read functions put back the texture or read-framebuffer binding they change;
 * the one exception is createHostFramebuffer, which leaves its framebuffer bound for the plugin
 * call. The create and update functions drain older errors first, so their one glGetError check
 * speaks only of their own calls. A failed create leaves the object all zero, and the release
 * functions accept such empty objects.
 */
#include "HostGl.h"

#include <glad/gl.h>

#include <cstring>

#include "GlErrorDrain.h"

namespace ffglhost {

// Example: a 3 x 2 image in a 4 x 4 hardware texture uses 64 staging bytes, all starting as fill.
// Image row r is copied to byte r * 16, so rows 0 and 1 hold 12 image bytes followed by 4 fill
// bytes each, and rows 2 and 3 stay entirely fill.
bool createInputTexture(InputTexture& input, uint32_t width, uint32_t height, const uint8_t* pixels,
                        uint32_t hardwareWidth, uint32_t hardwareHeight, Rgba8 fill) {
    releaseInputTexture(input);
    // The defaults are applied before the checks, so a hardware size of 0 never fails the hardware
    // >= used test; only a zero used size does.
    hardwareWidth = hardwareWidth == 0 ? width : hardwareWidth;
    hardwareHeight = hardwareHeight == 0 ? height : hardwareHeight;
    if (width == 0 || height == 0 || pixels == nullptr || hardwareWidth < width || hardwareHeight < height) {
        return false;
    }
    // Checked before the staging copy is allocated, which GL would refuse anyway.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (hardwareWidth > static_cast<uint32_t>(maxSize) || hardwareHeight > static_cast<uint32_t>(maxSize)) {
        return false;
    }

    // One upload of the whole hardware texture, so the part outside the image holds the fill colour
    // and never what the driver left in fresh storage.
    std::vector<uint8_t> texels(size_t{hardwareWidth} * hardwareHeight * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        std::memcpy(&texels[i], fill.data(), 4);
    }
    // Offsets are computed in size_t, so row * hardwareWidth * 4 cannot wrap at 32 bits. Each
    // image row starts its hardware row, which keeps the image in the lower-left corner because GL
    // row 0 is the bottom.
    for (uint32_t row = 0; row < height; ++row) {
        std::memcpy(&texels[size_t{row} * hardwareWidth * 4], pixels + size_t{row} * width * 4,
                    size_t{width} * 4);
    }

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    drainGlErrors();
    glGenTextures(1, &input.texture);
    glBindTexture(GL_TEXTURE_2D, input.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(hardwareWidth),
                 static_cast<GLsizei>(hardwareHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // A texture name of 0 means glGenTextures gave nothing. Releasing deletes any texture that was
    // made and sets every field back to zero.
    if (input.texture == 0 || glGetError() != GL_NO_ERROR) {
        releaseInputTexture(input);
        return false;
    }
    input.width = width;
    input.height = height;
    input.hardwareWidth = hardwareWidth;
    input.hardwareHeight = hardwareHeight;
    return true;
}

// Only the width x height corner is uploaded; the fill written outside it at creation is kept.
bool updateInputTexture(const InputTexture& input, const uint8_t* pixels) {
    if (input.texture == 0 || pixels == nullptr) {
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    drainGlErrors();
    glBindTexture(GL_TEXTURE_2D, input.texture);
    // The rows are packed tight, whole multiples of four bytes; a plugin that ran before may have left
    // a larger alignment, which would skew odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(input.width),
                    static_cast<GLsizei>(input.height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return glGetError() == GL_NO_ERROR;
}

void releaseInputTexture(InputTexture& input) {
    if (input.texture != 0) {
        glDeleteTextures(1, &input.texture);
    }
    input = InputTexture{};
}

// The storage is allocated without data, so the clear at the end defines its first contents. A
// single level with nearest filtering keeps the texture complete when it is sampled later without
// mipmaps.
bool createHostFramebuffer(HostFramebuffer& target, int32_t width, int32_t height, Rgba8 clear,
                           TargetFormat format) {
    releaseHostFramebuffer(target);
    if (width <= 0 || height <= 0) {
        return false;
    }
    drainGlErrors();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const bool floats = format == TargetFormat::Floats;
    glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA,
                 floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    // A GL error in any step, or an attachment the driver cannot render to, releases both objects
    // and leaves target empty.
    if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseHostFramebuffer(target);
        return false;
    }
    glViewport(0, 0, width, height);
    // The whole attachment, whatever a plugin left behind.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Bytes map onto 0..1, so 255 gives 1.0 and 128 about 0.502. The clear colour is then set back
    // to GL's default of zero.
    glClearColor(clear[0] / 255.0f, clear[1] / 255.0f, clear[2] / 255.0f, clear[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    target.width = width;
    target.height = height;
    return true;
}

void releaseHostFramebuffer(HostFramebuffer& target) {
    if (target.framebuffer != 0) {
        glDeleteFramebuffers(1, &target.framebuffer);
    }
    if (target.texture != 0) {
        glDeleteTextures(1, &target.texture);
    }
    target = HostFramebuffer{};
}

namespace {

template <typename T>
void readPixels(uint32_t framebuffer, int32_t x, int32_t y, int32_t width, int32_t height, GLenum type,
                std::vector<T>& pixels) {
    // An empty rectangle empties pixels and reads nothing. A pack alignment of 1 makes the rows
    // tight, so the buffer holds exactly width * height * 4 values; a 3 x 2 read, for example,
    // gives 24. The previous alignment and read framebuffer are put back afterwards.
    if (width <= 0 || height <= 0) {
        pixels.clear();
        return;
    }
    pixels.resize(size_t(width) * size_t(height) * 4);
    GLint previousRead = 0;
    GLint previousPack = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, type, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

}  // namespace

std::vector<uint8_t> readPixelsRgba8(uint32_t framebuffer, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
    std::vector<uint8_t> pixels;
    readPixels(framebuffer, x, y, width, height, GL_UNSIGNED_BYTE, pixels);
    return pixels;
}

// Reuses the caller's vector: resizing to the same size each frame keeps its storage and allocates
// nothing.
void readPixelsRgba8(uint32_t framebuffer, int32_t x, int32_t y, int32_t width, int32_t height,
                     std::vector<uint8_t>& pixels) {
    readPixels(framebuffer, x, y, width, height, GL_UNSIGNED_BYTE, pixels);
}

std::vector<float> readPixelsFloat(uint32_t framebuffer, int32_t x, int32_t y, int32_t width,
                                   int32_t height) {
    std::vector<float> pixels;
    readPixels(framebuffer, x, y, width, height, GL_FLOAT, pixels);
    return pixels;
}

}  // namespace ffglhost
