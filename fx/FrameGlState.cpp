#include "FrameGlState.h"

#include <glad/gl.h>

#include <iterator>

#include "GlErrors.h"

namespace fx {

namespace {

// Host capabilities outside what hosts promise to hand over that change what a full-screen pass
// writes. Each is read every frame, switched off for the passes when the host had it on, and switched
// on again afterwards.
constexpr GLenum SwitchedOffForTheFrame[] = {
    // Stencil tests against a buffer the host filled would drop the passes' triangles; with
    // rasterizer discard nothing reaches any target.
    GL_STENCIL_TEST,
    GL_RASTERIZER_DISCARD,
    // The passes' values are written as computed: not re-encoded to sRGB, not combined bitwise with
    // what the target held, not dithered (the same frame gives the same bytes on every driver).
    GL_FRAMEBUFFER_SRGB,
    GL_COLOR_LOGIC_OP,
    GL_DITHER,
    // In a multisampled host framebuffer these drop samples by the output's alpha or by a fixed
    // coverage or mask, or force alpha to one: the premultiplied output would fade or lose its opacity.
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_ALPHA_TO_ONE,
    GL_SAMPLE_COVERAGE,
    GL_SAMPLE_MASK,
    // Our vertex shaders write no clip distances, and an enabled plane whose distance is not written
    // clips by an undefined value. GL promises eight planes; hosts that use more are not known.
    GL_CLIP_DISTANCE0,
    GL_CLIP_DISTANCE1,
    GL_CLIP_DISTANCE2,
    GL_CLIP_DISTANCE3,
    GL_CLIP_DISTANCE4,
    GL_CLIP_DISTANCE5,
    GL_CLIP_DISTANCE6,
    GL_CLIP_DISTANCE7,
};
static_assert(std::size(SwitchedOffForTheFrame) <= 32, "one bit of capabilitiesOn per capability");

constexpr uint32_t bitOf(size_t index) {
    return uint32_t{1} << index;
}

}  // namespace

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
    for (size_t i = 0; i < std::size(SwitchedOffForTheFrame); ++i) {
        if (glIsEnabled(SwitchedOffForTheFrame[i]) != GL_FALSE) host.capabilitiesOn |= bitOf(i);
    }
    // A capturing transform feedback refuses every draw whose primitives differ from its own and
    // every change of program; paused, it lets the passes draw and records nothing of theirs. Before
    // GL 4.0 there is neither a query for it nor a pause: hosts there must end their capture first.
    // Conditional rendering has no query at all, and ending it could not be undone (its query object
    // and mode are the host's): the passes draw under the host's condition, as the host asked.
    if (GLAD_GL_VERSION_4_0) {
        GLint capturing = GL_FALSE;
        glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_ACTIVE, &capturing);
        GLint paused = GL_FALSE;
        if (capturing != GL_FALSE) glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_PAUSED, &paused);
        if (capturing != GL_FALSE && paused == GL_FALSE) {
            glGetIntegerv(GL_CURRENT_PROGRAM, &host.captureProgram);
            glPauseTransformFeedback();
            host.capturePaused = true;
        }
    }
    return host;
}

// Hosts hand over whatever their own drawing left, and every item here, left as some host had it,
// was seen to clip, drop or change the passes' output. Items the host had at their default already
// cost no call.
void setUpEffectState(const HostExtras& host) {
    // The passes cover their whole target; a host scissor box would clip the grid-sized heat targets
    // and freeze the field.
    glDisable(GL_SCISSOR_TEST);
    // Full-screen triangles carry no depth and may face either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (host.polygonMode != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (size_t i = 0; i < std::size(SwitchedOffForTheFrame); ++i) {
        if ((host.capabilitiesOn & bitOf(i)) != 0) glDisable(SwitchedOffForTheFrame[i]);
    }
    // The passes write every channel as it is: the heat field keeps data in all four, and the output
    // is premultiplied colour that the host composites itself.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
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
    // Hosts assert that no program, vertex array or vertex buffer is left bound. A host whose capture
    // was paused gets its program instead: the capture cannot resume without it.
    glUseProgram(static_cast<GLuint>(host.captureProgram));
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
    for (const ffgl::HandedOverCapability& item : ffgl::HandedOverDisabled) glDisable(item.capability);
    glBlendEquation(ffgl::HandedOverBlendEquation);
    glBlendFunc(ffgl::HandedOverBlendSource, ffgl::HandedOverBlendDestination);
    const GLboolean mask = ffgl::HandedOverColourMask;
    glColorMask(mask, mask, mask, mask);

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
    for (size_t i = 0; i < std::size(SwitchedOffForTheFrame); ++i) {
        if ((host.capabilitiesOn & bitOf(i)) != 0) glEnable(SwitchedOffForTheFrame[i]);
    }
    // Pass-throughs and new targets clear with their own colour.
    glClearColor(host.clearColour[0], host.clearColour[1], host.clearColour[2], host.clearColour[3]);
    // Last: a resumed capture forbids any change of program.
    if (host.capturePaused) glResumeTransformFeedback();
    // Errors of this frame are ours; the host must not find them on its next check.
    gl::drainGlErrors();
}

}  // namespace fx
