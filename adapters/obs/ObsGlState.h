// OBS's OpenGL back end remembers part of the GL state instead of asking for it (the draw
// framebuffer, the program, the viewport, the cull mode) and sets the rest only when it changes it
// (blending, sRGB writes). An FFGL effect leaves its own defaults behind (program 0, blending off
// with ONE, ZERO), so everything of that kind is read before the effect runs, put into the form FFGL
// hands a plugin, and given back exactly afterwards. OBS never leaves the pixel-store values or
// pixel-buffer bindings off their defaults, and sets the read framebuffer, vertex array, array
// buffer and texture units itself before it uses them, so those are not touched.
#pragma once

#include <glad/gl.h>

#include <cstddef>

namespace obsfilter {

class ObsGlState {
public:
    // The input texture's parameters the effect's sampling depends on.
    static constexpr size_t InputSamplingCount = 5;

    // Reads the state that OBS keeps; input is the texture the effect will sample, 0 for none, and
    // gets the effect's sampling at once.
    void save(GLuint input);
    // The state FFGL hands a plugin: target bound for drawing and reading with a viewport over all of
    // it, no program, blending, scissor, depth test or culling, all colour channels written. The
    // effect sees the bytes OBS stored as they stand: the input texture is sampled without sRGB
    // decoding, linearly filtered and clamped, and the effect's writes are not sRGB-encoded.
    void handOver(GLuint target, GLsizei width, GLsizei height) const;
    // Puts back what save() read, the input texture's sampling parameters included.
    void giveBack() const;

private:
    GLuint input = 0;
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint program = 0;
    GLint viewport[4] = {};
    GLboolean blend = GL_FALSE;
    GLint blendSourceRgb = GL_ONE;
    GLint blendDestinationRgb = GL_ZERO;
    GLint blendSourceAlpha = GL_ONE;
    GLint blendDestinationAlpha = GL_ZERO;
    GLint blendEquationRgb = GL_FUNC_ADD;
    GLint blendEquationAlpha = GL_FUNC_ADD;
    GLboolean cullFace = GL_FALSE;
    GLint cullFaceMode = GL_BACK;
    GLboolean depthTest = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
    GLint scissorBox[4] = {};
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean framebufferSrgb = GL_FALSE;
    GLint inputSampling[InputSamplingCount] = {};
    GLint activeTexture = GL_TEXTURE0;
    GLint unitZeroTexture = 0;
};

}  // namespace obsfilter
