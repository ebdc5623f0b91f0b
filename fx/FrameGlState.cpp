#include "FrameGlState.h"

#include <glad/gl.h>

#include "GlErrors.h"

namespace fx {

HostExtras captureHostExtras() {
    HostExtras host{};
    // GL 4.1 has no indexed query for sampler bindings: each unit is asked while it is active.
    for (GLuint unit = 0; unit < EffectTextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_SAMPLER_BINDING, &host.samplers[unit]);
    }
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &host.pixelUnpackBuffer);
    // Front and back: core profiles keep them equal, but some drivers still write both.
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    host.polygonMode = polygonMode[0];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, host.clearColour);
    host.stencilTest = glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
    host.rasterizerDiscard = glIsEnabled(GL_RASTERIZER_DISCARD) != GL_FALSE;
    host.framebufferSrgb = glIsEnabled(GL_FRAMEBUFFER_SRGB) != GL_FALSE;
    return host;
}

// Hosts hand over whatever their own drawing left, and every item here, left as some host had it,
// was seen to clip, drop or change the passes' output. Items the host had at their default already
// cost no call.
void setUpEffectState(const HostExtras& host) {
    // The passes cover their whole target; a host scissor box would clip the grid-sized heat targets
    // and freeze the field.
    glDisable(GL_SCISSOR_TEST);
    // Full-screen triangles carry no depth and may face either way; stencil tests against a buffer
    // the host filled would drop them, and with rasterizer discard nothing reaches any target.
    glDisable(GL_DEPTH_TEST);
    if (host.stencilTest) glDisable(GL_STENCIL_TEST);
    if (host.rasterizerDiscard) glDisable(GL_RASTERIZER_DISCARD);
    glDisable(GL_CULL_FACE);
    if (host.polygonMode != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The passes write every channel as it is: the heat field keeps data in all four, and the output
    // is premultiplied colour that the host composites itself.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    // The passes' values are written as computed, never re-encoded on the way into a target.
    if (host.framebufferSrgb) glDisable(GL_FRAMEBUFFER_SRGB);
    // With a pixel-unpack buffer bound, allocating a target's storage would read from that buffer.
    if (host.pixelUnpackBuffer != 0) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // A sampler object on a unit overrides the filtering and wrapping the textures were made with.
    for (GLuint unit = 0; unit < EffectTextureUnits; ++unit) {
        if (host.samplers[unit] != 0) glBindSampler(unit, 0);
    }
}

HostStateReset::HostStateReset(uint32_t hostFbo, const int32_t (&viewport)[4], const HostExtras& extras)
    : fbo(hostFbo), rect{viewport[0], viewport[1], viewport[2], viewport[3]}, host(extras) {}

HostStateReset::~HostStateReset() {
    // What hosts promise to hand over in its default form, they get back in that form.
    // Hosts assert that no program, vertex array or vertex buffer is left bound.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Effects sample from several units; leave none bound and unit 0 active as hosts expect.
    for (GLuint unit = EffectTextureUnits; unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The output must end up in the host's framebuffer and it expects its own viewport back.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(rect[0], rect[1], rect[2], rect[3]);
    // Hosts composite the next layer with their own blending; hand it back off and neutral.
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
    // Any of these left on would clip or drop the host's next draw.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Everything else the host set is its own business: it gets its values back. The unpack alignment
    // is never touched: nothing of ours reads client memory, and a host uploading odd-width rows
    // with its own alignment would read past its buffers under any other value.
    for (GLuint unit = 0; unit < EffectTextureUnits; ++unit) {
        if (host.samplers[unit] != 0) glBindSampler(unit, static_cast<GLuint>(host.samplers[unit]));
    }
    if (host.pixelUnpackBuffer != 0) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(host.pixelUnpackBuffer));
    }
    if (host.polygonMode != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(host.polygonMode));
    if (host.stencilTest) glEnable(GL_STENCIL_TEST);
    if (host.rasterizerDiscard) glEnable(GL_RASTERIZER_DISCARD);
    if (host.framebufferSrgb) glEnable(GL_FRAMEBUFFER_SRGB);
    // Pass-throughs and new targets clear with their own colour.
    glClearColor(host.clearColour[0], host.clearColour[1], host.clearColour[2], host.clearColour[3]);
    // Errors of this frame are ours; the host must not find them on its next check.
    gl::drainGlErrors();
}

}  // namespace fx
