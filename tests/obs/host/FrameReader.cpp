/*
 * Draws a source into a texture render target that is kept across reads, stages that texture, and
 * copies it row by row into a packed RGBA Picture. The target is made once. The staging surface is
 * remade only when the asked size changes. Both live until release, which must run with the
 * graphics context current.
 */
#include "FrameReader.h"

#include <graphics/vec4.h>

#include <algorithm>
#include <stdexcept>

namespace obstest {

Picture FrameReader::read(obs_source_t* source, uint32_t width, uint32_t height) {
    if (!target) {
        target = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    }
    // A staging surface has a fixed size, so a read at a new size replaces it, while reads at the
    // same size reuse it.
    if (staging &&
        (gs_stagesurface_get_width(staging) != width || gs_stagesurface_get_height(staging) != height)) {
        gs_stagesurface_destroy(staging);
        staging = nullptr;
    }
    if (!staging) {
        staging = gs_stagesurface_create(width, height, GS_RGBA);
    }
    // gs_texrender_begin refuses a target that has already been rendered into until it is reset,
    // so every read resets first.
    gs_texrender_reset(target);
    if (!gs_texrender_begin(target, width, height)) {
        throw std::runtime_error("frame reader: no render target of the asked size");
    }
    vec4 clear;
    vec4_zero(&clear);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    // Maps source pixels one to one onto the target, with (0, 0) at the top left and y growing
    // downward.
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    obs_source_video_render(source);
    gs_texrender_end(target);

    gs_stage_texture(staging, gs_texrender_get_texture(target));
    uint8_t* data = nullptr;
    uint32_t rowBytes = 0;
    if (!gs_stagesurface_map(staging, &data, &rowBytes)) {
        throw std::runtime_error("frame reader: the staging surface did not map");
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(size_t(width) * height * 4);
    // Mapped rows may be padded, so rowBytes can exceed width * 4. Each row is therefore copied on
    // its own into the packed picture: at width 64, that is 256 bytes from each row start.
    for (uint32_t y = 0; y < height; ++y) {
        std::copy(data + size_t(y) * rowBytes, data + size_t(y) * rowBytes + size_t(width) * 4,
                  &picture.rgba[size_t(y) * width * 4]);
    }
    gs_stagesurface_unmap(staging);
    return picture;
}

// Clears both pointers as well, so a later read builds the target and staging surface anew.
void FrameReader::release() {
    gs_stagesurface_destroy(staging);
    staging = nullptr;
    gs_texrender_destroy(target);
    target = nullptr;
}

}  // namespace obstest
