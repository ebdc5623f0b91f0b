// Reads back what a source draws, at a size of the test's choosing: the source is rendered as OBS
// renders its main view (cleared to transparent, an orthographic projection of the given size, OBS's
// blending) into a texture render target of this reader's own, then copied to the CPU through a
// staging surface. Make, use and release it only while the graphics context is current.
#pragma once

#include <obs.h>

#include "Picture.h"

namespace obstest {

class FrameReader {
public:
    FrameReader() = default;
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    Picture read(obs_source_t* source, uint32_t width, uint32_t height);
    void release();

private:
    gs_texrender_t* target = nullptr;
    gs_stagesurf_t* staging = nullptr;
};

}  // namespace obstest
