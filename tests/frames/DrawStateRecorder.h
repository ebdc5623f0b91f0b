// Sees the GL state at each of a loaded plugin's draws. The test executable exports the plugin's draw
// calls; the plugin's loader asks dlsym(RTLD_DEFAULT) first, so its draws land here, are checked, and
// go on to the driver's functions, while the host's own calls (its glad loads through
// eglGetProcAddress) pass by unseen.
//
// Some host state changes a full-screen draw on one driver and not on another (llvmpipe ignores
// dithering and enabled clip distances without a written distance): only the state at the draw shows
// that the plugin switched it off, on any driver.
#pragma once

#include <glad/gl.h>

#include <cstddef>
#include <string>
#include <vector>

namespace frames {

struct DrawCapability {
    GLenum capability;
    const char* name;
};

// Capabilities a host may leave on that change what a full-screen pass writes: none may be on at a
// draw of the plugin.
inline constexpr DrawCapability OffAtThePluginsDraws[] = {
    {GL_SCISSOR_TEST, "scissor test"},
    {GL_DEPTH_TEST, "depth test"},
    {GL_STENCIL_TEST, "stencil test"},
    {GL_CULL_FACE, "face culling"},
    {GL_RASTERIZER_DISCARD, "rasterizer discard"},
    {GL_BLEND, "blending"},
    {GL_FRAMEBUFFER_SRGB, "sRGB writes"},
    {GL_COLOR_LOGIC_OP, "logic op"},
    {GL_DITHER, "dithering"},
    {GL_SAMPLE_ALPHA_TO_COVERAGE, "alpha to coverage"},
    {GL_SAMPLE_ALPHA_TO_ONE, "alpha to one"},
    {GL_SAMPLE_COVERAGE, "sample coverage"},
    {GL_SAMPLE_MASK, "sample mask"},
    {GL_CLIP_DISTANCE0, "clip distance 0"},
    {GL_CLIP_DISTANCE1, "clip distance 1"},
    {GL_CLIP_DISTANCE2, "clip distance 2"},
    {GL_CLIP_DISTANCE3, "clip distance 3"},
    {GL_CLIP_DISTANCE4, "clip distance 4"},
    {GL_CLIP_DISTANCE5, "clip distance 5"},
    {GL_CLIP_DISTANCE6, "clip distance 6"},
    {GL_CLIP_DISTANCE7, "clip distance 7"},
};

// Starts a new record; the draws before it are forgotten.
void startRecordingDrawState();
// Ends recording: draws pass through unseen again.
void stopRecordingDrawState();
// How many draws (full-screen triangles and clears) the plugin ran while recording.
size_t recordedDraws();
// Each capability of OffAtThePluginsDraws, and a capturing transform feedback, that some draw of the
// plugin ran with, named once with the call that found it.
std::vector<std::string> stateOnAtDraws();

}  // namespace frames
