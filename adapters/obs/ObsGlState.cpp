#include "ObsGlState.h"

#include <HandedOverGlState.h>

#include <iterator>

namespace obsfilter {

namespace {

// EXT_texture_sRGB_decode, which OBS's back end requires; the loader is generated for the core
// profile alone.
constexpr GLenum TextureSrgbDecode = 0x8A48;
constexpr GLint SkipDecode = 0x8A4A;

void setCapability(GLenum capability, GLboolean on) {
    if (on == GL_TRUE) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// How the effect samples its input, as FFGL hosts hand pictures over: the bytes as stored (no sRGB
// decoding), filtered linearly (OBS leaves a render target's texture at GL's nearest minification
// until its own sampler is applied, and an effect that samples between texels, such as a grid whose
// cells are not a whole number of pixels, would see other colours) and clamped at the edges.
struct InputSampling {
    GLenum parameter;
    GLint value;
};
constexpr InputSampling InputSamplingTable[] = {
    {TextureSrgbDecode, SkipDecode},       {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},    {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
    {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
};
static_assert(std::size(InputSamplingTable) == ObsGlState::InputSamplingCount);

// The sampling parameters live in the texture object, so they are read and written through a
// binding on unit 0, which is put back. With values null the table's are set.
void exchangeSampling(GLuint texture, GLint saved[], const GLint* values, GLint restoredBinding) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (size_t i = 0; i < std::size(InputSamplingTable); ++i) {
        const InputSampling& sampling = InputSamplingTable[i];
        if (saved != nullptr) {
            glGetTexParameteriv(GL_TEXTURE_2D, sampling.parameter, &saved[i]);
        }
        glTexParameteri(GL_TEXTURE_2D, sampling.parameter, values != nullptr ? values[i] : sampling.value);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(restoredBinding));
}

}  // namespace

void ObsGlState::save(GLuint texture) {
    input = texture;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSourceRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDestinationRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDestinationAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
    cullFace = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    framebufferSrgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unitZeroTexture);
    if (input != 0) {
        exchangeSampling(input, inputSampling, nullptr, unitZeroTexture);
    }
    glActiveTexture(GLenum(activeTexture));
}

void ObsGlState::handOver(GLuint target, GLsizei width, GLsizei height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glUseProgram(0);
    for (const ffgl::HandedOverCapability& off : ffgl::HandedOverDisabled) {
        glDisable(off.capability);
    }
    glBlendEquation(ffgl::HandedOverBlendEquation);
    glBlendFunc(ffgl::HandedOverBlendSource, ffgl::HandedOverBlendDestination);
    glColorMask(ffgl::HandedOverColourMask, ffgl::HandedOverColourMask, ffgl::HandedOverColourMask,
                ffgl::HandedOverColourMask);
    glDisable(GL_FRAMEBUFFER_SRGB);
}

void ObsGlState::giveBack() const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glUseProgram(GLuint(program));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    setCapability(GL_BLEND, blend);
    glBlendFuncSeparate(GLenum(blendSourceRgb), GLenum(blendDestinationRgb), GLenum(blendSourceAlpha),
                        GLenum(blendDestinationAlpha));
    glBlendEquationSeparate(GLenum(blendEquationRgb), GLenum(blendEquationAlpha));
    setCapability(GL_CULL_FACE, cullFace);
    glCullFace(GLenum(cullFaceMode));
    setCapability(GL_DEPTH_TEST, depthTest);
    setCapability(GL_SCISSOR_TEST, scissorTest);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    setCapability(GL_FRAMEBUFFER_SRGB, framebufferSrgb);
    if (input != 0) {
        exchangeSampling(input, nullptr, inputSampling, unitZeroTexture);
    }
    glActiveTexture(GLenum(activeTexture));
}

}  // namespace obsfilter
