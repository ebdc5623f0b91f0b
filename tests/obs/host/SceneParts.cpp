/*
 * Builds OBS colour sources from data settings and places sources into scenes for the test cases.
 */
#include "SceneParts.h"

#include <graphics/vec2.h>

namespace obstest {

OBSSourceAutoRelease colourSource(uint32_t colour, uint32_t width, uint32_t height) {
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_int(settings, "color", colour);
    obs_data_set_int(settings, "width", width);
    obs_data_set_int(settings, "height", height);
    return obs_source_create_private("color_source_v3", "colour", settings);
}

// Only width and height go into the new settings.
void resizeColourSource(obs_source_t* source, uint32_t width, uint32_t height) {
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_int(settings, "width", width);
    obs_data_set_int(settings, "height", height);
    obs_source_update(source, settings);
}

void placeInScene(obs_scene_t* scene, obs_source_t* source, float x, float y) {
    // The scene item returned is not kept; it serves only to set the position.
    obs_sceneitem_t* item = obs_scene_add(scene, source);
    vec2 position;
    vec2_set(&position, x, y);
    obs_sceneitem_set_pos(item, &position);
}

}  // namespace obstest
