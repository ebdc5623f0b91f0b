// What the filter leaves behind in OBS's GL state. OBS caches part of that state and does not set it
// again before the next source draws, so a filter that changes it and does not give it back makes
// the sources after it draw wrongly: a blend left at (ONE, ZERO) draws a half-transparent source
// opaque, a viewport left at the effect's size draws at the wrong scale, a framebuffer left bound
// draws into the filter's texture.
#include <obs.hpp>

#include "FilterFixture.h"
#include "SceneParts.h"

namespace obstest {
namespace {

using DrawStateTest = FilterFixture;

// A picture whose alpha varies from transparent to opaque, drawn by OBS's image source with its
// blending.
Picture halfTransparentPattern(uint32_t width, uint32_t height) {
    Picture picture = testPattern(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            picture.rgba[(size_t(y) * width + x) * 4 + 3] = uint8_t(x * 255 / (width - 1));
        }
    }
    return picture;
}

TEST_F(DrawStateTest, SourcesDrawnAfterTheFilterAreDrawnAsAlone) {
    const uint32_t width = 240, height = 130;
    OBSSourceAutoRelease filtered = imageSource(testPattern(160, 120), "filtered.png");
    OBSSourceAutoRelease filter = addEffectFilter(filtered);
    // 0xAABBGGRR: half-transparent, so that OBS's blending decides its pixels.
    OBSSourceAutoRelease colour = colourSource(0x80336699, 60, 50);
    OBSSourceAutoRelease faded = imageSource(halfTransparentPattern(60, 50), "faded.png");

    OBSSceneAutoRelease withFilter = obs_scene_create_private("with filter");
    placeInScene(withFilter, filtered, 0, 0);
    placeInScene(withFilter, colour, 170, 10);
    placeInScene(withFilter, faded, 170, 70);
    OBSSceneAutoRelease alone = obs_scene_create_private("alone");
    placeInScene(alone, colour, 170, 10);
    placeInScene(alone, faded, 170, 70);
    obs_source_t* withFilterSource = obs_scene_get_source(withFilter);
    obs_source_t* aloneSource = obs_scene_get_source(alone);

    const Picture before = renderFrame(aloneSource, width, height);
    // The first frame makes the effect's instance; the later ones are its steady state.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Picture both, after;
        obs->frame([&] {
            both = reader.read(withFilterSource, width, height);
            after = reader.read(aloneSource, width, height);
        });
        const Picture others = before.crop(160, 0, width - 160, height);
        PictureDifference inScene = compare(both.crop(160, 0, width - 160, height), others, 0);
        EXPECT_EQ(inScene.differing, 0u) << "after the filter in its scene: " << describe(inScene);
        PictureDifference nextScene = compare(after, before, 0);
        EXPECT_EQ(nextScene.differing, 0u) << "in the next scene of the frame: " << describe(nextScene);
        EXPECT_FALSE(both.crop(0, 0, 160, 120).fullyTransparent()) << "the filter drew nothing";
    }
    obs_source_filter_remove(filtered, filter);
}

// Transparent Cold over another source: the effect's premultiplied output laid over what the scene
// drew below it, as ffgl-render lays its frames over a background colour (src + bg * (1 - alpha), in
// the pictures' own encoded values). Tolerance 1: OBS's blending rounds on the GPU, ffgl-render's on
// the CPU.
TEST_F(DrawStateTest, TransparentColdShowsTheSourceBelow) {
    const uint32_t width = 160, height = 120;
    const int frames = 4;
    OBSSourceAutoRelease below = colourSource(0xFF204060, width, height);  // #604020
    OBSSourceAutoRelease image = imageSource(testPattern(width, height), "input.png");
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_bool(settings, "Transparent Cold", true);
    OBSSourceAutoRelease filter = addEffectFilter(image, settings);
    OBSSceneAutoRelease scene = obs_scene_create_private("scene");
    placeInScene(scene, below, 0, 0);
    placeInScene(scene, image, 0, 0);
    std::vector<Picture> drawn;
    size_t seeThrough = 0;
    for (int frame = 0; frame < frames; ++frame) {
        obs->frame([&] {
            drawn.push_back(reader.read(obs_scene_get_source(scene), width, height));
            const Picture alone = reader.read(image, width, height);
            for (size_t i = 3; i < alone.rgba.size(); i += 4) {
                seeThrough += alone.rgba[i] < 255 ? 1 : 0;
            }
        });
    }
    EXPECT_GT(seeThrough, 0u) << "nothing of the filtered picture is transparent";
    FfglReference run;
    run.input = scratch() + "/input.png";
    run.width = width;
    run.height = height;
    run.frames = frames;
    run.sets = {"Transparent Cold=on"};
    run.background = "#604020";
    const std::vector<Picture> expected = reference(run, "over");
    for (int frame = 0; frame < frames; ++frame) {
        PictureDifference difference = compare(drawn[size_t(frame)], expected[size_t(frame)], 1);
        EXPECT_EQ(difference.differing, 0u) << "frame " << frame << ": " << describe(difference);
    }
    obs_source_filter_remove(image, filter);
}

}  // namespace
}  // namespace obstest
