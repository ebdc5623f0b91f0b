// The GL state an FFGL host hands a plugin in its default form and expects back in that form after
// every call. The plugin's framework sets it on the way out of each call; the headless host checks it
// afterwards. State outside this list belongs to the host, which gets its own values back.
#pragma once

#include <glad/gl.h>

namespace ffgl {

// Units hosts expect free of 2D textures, with unit 0 active; effects sample from no others.
constexpr GLuint HandedOverTextureUnits = 8;

struct HandedOverCapability {
    const char* name;
    GLenum capability;
};

// Off: any of them left on would blend, clip or drop the host's next draw.
constexpr HandedOverCapability HandedOverDisabled[] = {
    {"GL_BLEND", GL_BLEND},
    {"GL_SCISSOR_TEST", GL_SCISSOR_TEST},
    {"GL_DEPTH_TEST", GL_DEPTH_TEST},
    {"GL_CULL_FACE", GL_CULL_FACE},
};

// Hosts composite the next layer with blending of their own; they expect it neutral when they enable it.
constexpr GLenum HandedOverBlendEquation = GL_FUNC_ADD;
constexpr GLenum HandedOverBlendSource = GL_ONE;
constexpr GLenum HandedOverBlendDestination = GL_ZERO;

// All four colour channels written.
constexpr GLboolean HandedOverColourMask = GL_TRUE;

}  // namespace ffgl
