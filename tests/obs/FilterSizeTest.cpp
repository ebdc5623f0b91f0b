// The filter follows its target's size: a new size every frame, sizes of one pixel, and a target of
// no size at all (a media source with nothing to play yet, a colour source of zero width or height),
// where the filter draws nothing and leaves the frame to the sources after it.
#include <obs.hpp>

#include "FilterFixture.h"
#include "SceneParts.h"

namespace obstest {
namespace {

using FilterSizeTest = FilterFixture;

struct Size {
    uint32_t width, height;
};

// Every pixel of the picture inside width x height is opaque, every pixel outside it transparent.
::testing::AssertionResult coversExactly(const Picture& picture, Size size) {
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            const bool inside = x < size.width && y < size.height;
            const uint8_t alpha = picture.pixel(x, y)[3];
            if (inside ? alpha != 255 : alpha != 0) {
                return ::testing::AssertionFailure()
                       << "alpha " << int(alpha) << " at (" << x << ", " << y << ") for a target of "
                       << size.width << "x" << size.height;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(FilterSizeTest, ANewSizeEveryFrame) {
    // Growing, shrinking, one pixel, one row, one column, odd sizes, and back to the first.
    const Size sizes[] = {{64, 48}, {200, 150}, {33, 17}, {1, 1},    {199, 149},
                          {200, 1}, {1, 150},   {65, 49}, {120, 90}, {64, 48}};
    const Size canvas{200, 150};
    OBSSourceAutoRelease colour = colourSource(0xFFC06020, sizes[0].width, sizes[0].height);
    OBSSourceAutoRelease filter = addEffectFilter(colour);
    for (const Size& size : sizes) {
        resizeColourSource(colour, size.width, size.height);
        Picture drawn = renderFrame(colour, canvas.width, canvas.height);
        EXPECT_TRUE(coversExactly(drawn, size));
    }
    obs_source_filter_remove(colour, filter);
}

struct EmptyTarget {
    const char* name;
    OBSSourceAutoRelease (*make)(const std::string& scratch);
};

const EmptyTarget emptyTargets[] = {
    {"media source with no file",
     [](const std::string&) -> OBSSourceAutoRelease {
         OBSDataAutoRelease settings = obs_data_create();
         obs_data_set_bool(settings, "is_local_file", true);
         return obs_source_create_private("ffmpeg_source", "no file", settings);
     }},
    {"media source whose file is not a clip",
     [](const std::string& scratch) -> OBSSourceAutoRelease {
         const std::string path = scratch + "/not-a-clip.mkv";
         FILE* file = std::fopen(path.c_str(), "w");
         std::fputs("not a clip", file);
         std::fclose(file);
         OBSDataAutoRelease settings = obs_data_create();
         obs_data_set_bool(settings, "is_local_file", true);
         obs_data_set_string(settings, "local_file", path.c_str());
         return obs_source_create_private("ffmpeg_source", "not a clip", settings);
     }},
    {"colour source 0x0", [](const std::string&) { return colourSource(0xFFFFFFFF, 0, 0); }},
    {"colour source 0x100", [](const std::string&) { return colourSource(0xFFFFFFFF, 0, 100); }},
    {"colour source 100x0", [](const std::string&) { return colourSource(0xFFFFFFFF, 100, 0); }},
};

TEST_F(FilterSizeTest, ATargetOfNoSizeDrawsNothingAndLeavesTheFrameAlone) {
    const uint32_t width = 160, height = 100;
    OBSSourceAutoRelease after = colourSource(0x80336699, 50, 50);
    OBSSceneAutoRelease alone = obs_scene_create_private("alone");
    placeInScene(alone, after, 100, 20);
    const Picture expected = renderFrame(obs_scene_get_source(alone), width, height);
    for (const EmptyTarget& target : emptyTargets) {
        SCOPED_TRACE(target.name);
        OBSSourceAutoRelease empty = target.make(scratch());
        ASSERT_NE(empty.Get(), nullptr);
        obs_source_inc_active(empty);
        OBSSourceAutoRelease filter = addEffectFilter(empty);
        OBSSceneAutoRelease scene = obs_scene_create_private("scene");
        placeInScene(scene, empty, 0, 0);
        placeInScene(scene, after, 100, 20);
        for (int frame = 0; frame < 3; ++frame) {
            Picture drawn = renderFrame(obs_scene_get_source(scene), width, height);
            EXPECT_EQ(obs_source_get_width(empty) * obs_source_get_height(empty), 0u);
            PictureDifference difference = compare(drawn, expected, 0);
            EXPECT_EQ(difference.differing, 0u) << describe(difference);
        }
        obs_source_filter_remove(empty, filter);
        obs_source_dec_active(empty);
    }
}

}  // namespace
}  // namespace obstest
