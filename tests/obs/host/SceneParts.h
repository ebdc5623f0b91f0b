// Sources and scenes that the filter's cases are built from.
#pragma once

#include <cstdint>
#include <obs.hpp>

namespace obstest {

// OBS's colour source: a rectangle of one colour (0xAABBGGRR), drawn with OBS's blending.
OBSSourceAutoRelease colourSource(uint32_t colour, uint32_t width, uint32_t height);
void resizeColourSource(obs_source_t* source, uint32_t width, uint32_t height);

// source placed in scene with its top left corner at (x, y).
void placeInScene(obs_scene_t* scene, obs_source_t* source, float x, float y);

}  // namespace obstest
