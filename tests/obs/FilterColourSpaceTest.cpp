// The filter on pictures in every colour space a source can report: SDR pictures get the effect, a
// picture in an HDR colour space passes through unchanged, with one line in OBS's log however many
// frames it draws.
#include <obs.hpp>
#include <string>

#include "FilterFixture.h"

namespace obstest {
namespace {

using FilterColourSpaceTest = FilterFixture;

constexpr uint32_t Width = 64, Height = 48;

// A source of one colour that reports the colour space it was made with, as a capture of an HDR
// screen or an HDR clip does.
struct SpacedSource {
    gs_color_space space;
};

void drawSpacedSource(void*, gs_effect_t*) {
    gs_effect_t* solid = obs_get_base_effect(OBS_EFFECT_SOLID);
    vec4 colour;
    vec4_set(&colour, 0.8f, 0.45f, 0.2f, 1.0f);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &colour);
    while (gs_effect_loop(solid, "Solid")) {
        gs_draw_sprite(nullptr, 0, Width, Height);
    }
}

obs_source_info spacedSourceInfo() {
    obs_source_info info{};
    info.id = "spaced_test_source";
    info.type = OBS_SOURCE_TYPE_INPUT;
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = [](void*) { return "spaced"; };
    info.create = [](obs_data_t* settings, obs_source_t*) -> void* {
        return new SpacedSource{gs_color_space(obs_data_get_int(settings, "space"))};
    };
    info.destroy = [](void* data) { delete static_cast<SpacedSource*>(data); };
    info.get_width = [](void*) { return Width; };
    info.get_height = [](void*) { return Height; };
    info.video_render = drawSpacedSource;
    info.video_get_color_space = [](void* data, size_t, const gs_color_space*) {
        return static_cast<SpacedSource*>(data)->space;
    };
    return info;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

const struct {
    const char* name;
    gs_color_space space;
    bool passesThrough;
} spaces[] = {
    {"sRGB", GS_CS_SRGB, false},
    {"sRGB in 16-bit float", GS_CS_SRGB_16F, false},
    {"Rec. 709 extended (HDR)", GS_CS_709_EXTENDED, true},
    {"Rec. 709 scRGB (HDR)", GS_CS_709_SCRGB, true},
};

TEST_F(FilterColourSpaceTest, HdrPicturesPassThroughAndSayItOnce) {
    const obs_source_info info = spacedSourceInfo();
    obs_register_source(&info);
    for (const auto& space : spaces) {
        SCOPED_TRACE(space.name);
        OBSDataAutoRelease settings = obs_data_create();
        obs_data_set_int(settings, "space", space.space);
        OBSSourceAutoRelease source = obs_source_create_private(info.id, space.name, settings);
        const Picture alone = renderFrame(source, Width, Height);
        const std::string filterName = std::string("effect on ") + space.name;
        OBSSourceAutoRelease filter = obs_source_create_private(EffectFilterId, filterName.c_str(), nullptr);
        obs_source_filter_add(source, filter);
        for (int frame = 0; frame < 3; ++frame) {
            const PictureDifference difference = compare(renderFrame(source, Width, Height), alone, 0);
            if (space.passesThrough) {
                EXPECT_EQ(difference.differing, 0u) << describe(difference);
            } else {
                EXPECT_GT(difference.differing, 0u) << "the effect left the picture as it was";
            }
        }
        const std::string told = "filter '" + filterName + "': the picture is not SDR";
        EXPECT_EQ(occurrences(obs->log(), told), space.passesThrough ? 1u : 0u) << obs->log();
        obs_source_filter_remove(source, filter);
    }
}

}  // namespace
}  // namespace obstest
