// The filter's frames in OBS against ffgl-render's frames of the same pictures, size and frame times.
//
// Tolerance: none. The filter hands the effect the very bytes OBS drew of its target and draws the
// effect's bytes back unchanged; ffgl-render runs the same effect with the same GL calls on the same
// driver (llvmpipe), with frame i at i / fps as the test host's frames. A difference of 1 means the
// effect saw other pixels, other parameters or another moment.
//
// The image source's picture goes to ffgl-render as the PNG it was made from. The media source plays
// on the real clock, so which of its frames OBS shows at a frame is not known beforehand: each frame,
// the test reads back the source without the filter and with it, and hands ffgl-render the pictures
// the filter saw, as a numbered sequence.
#include <chrono>
#include <cstdio>
#include <obs.hpp>
#include <thread>

#include "FilterFixture.h"
#include "MediaClip.h"

namespace obstest {
namespace {

using FilterFramesTest = FilterFixture;

void expectFramesMatch(const std::vector<Picture>& drawn, const std::vector<Picture>& expected) {
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        PictureDifference difference = compare(drawn[i], expected[i], 0);
        EXPECT_EQ(difference.differing, 0u) << "frame " << i << ": " << describe(difference);
    }
}

struct ImageCase {
    const char* name;
    uint32_t width, height;
};

// An even size, and an odd one whose last cells reach beyond the picture's edge.
const ImageCase imageCases[] = {{"even", 160, 120}, {"odd", 157, 93}};

TEST_F(FilterFramesTest, AnImageSourceMatchesFfglRender) {
    const int frames = 24;
    for (const ImageCase& c : imageCases) {
        SCOPED_TRACE(c.name);
        Picture pattern = testPattern(c.width, c.height);
        const std::string input = std::string(c.name) + ".png";
        OBSSourceAutoRelease image = imageSource(pattern, input);
        OBSSourceAutoRelease filter = addEffectFilter(image);
        std::vector<Picture> drawn;
        for (int i = 0; i < frames; ++i) {
            drawn.push_back(renderFrame(image, c.width, c.height));
        }
        FfglReference run;
        run.input = scratch() + "/" + input;
        run.width = c.width;
        run.height = c.height;
        run.frames = frames;
        expectFramesMatch(drawn, reference(run, c.name));
        obs_source_filter_remove(image, filter);
    }
}

// A scene with the filtered picture, shown twice in another scene: OBS draws the filter twice in each
// frame, and both copies are the effect's frame for that moment, which advances once per frame.
TEST_F(FilterFramesTest, AFilterDrawnTwiceInAFrameShowsThatFrameTwice) {
    const uint32_t width = 96, height = 64;
    const int frames = 8;
    OBSSourceAutoRelease image = imageSource(testPattern(width, height), "twice.png");
    OBSSourceAutoRelease filter = addEffectFilter(image);
    OBSSceneAutoRelease inner = obs_scene_create_private("inner");
    obs_scene_add(inner, image);
    OBSSceneAutoRelease outer = obs_scene_create_private("outer");
    obs_scene_add(outer, obs_scene_get_source(inner));
    obs_sceneitem_t* below = obs_scene_add(outer, obs_scene_get_source(inner));
    const vec2 position{0.0f, float(height)};
    obs_sceneitem_set_pos(below, &position);
    std::vector<Picture> top, bottom;
    for (int i = 0; i < frames; ++i) {
        const Picture drawn = renderFrame(obs_scene_get_source(outer), width, 2 * height);
        top.push_back(drawn.crop(0, 0, width, height));
        bottom.push_back(drawn.crop(0, height, width, height));
    }
    FfglReference run;
    run.input = scratch() + "/twice.png";
    run.width = width;
    run.height = height;
    run.frames = frames;
    const std::vector<Picture> expected = reference(run, "twice");
    expectFramesMatch(top, expected);
    expectFramesMatch(bottom, expected);
    obs_source_filter_remove(image, filter);
}

TEST_F(FilterFramesTest, AMediaSourceMatchesFfglRenderOnTheFramesItShowed) {
    const ClipSpec clip;
    const int frames = 24;
    try {
        makeClip(scratch() + "/clip.mkv", clip);
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_bool(settings, "is_local_file", true);
    obs_data_set_string(settings, "local_file", (scratch() + "/clip.mkv").c_str());
    obs_data_set_bool(settings, "looping", true);
    OBSSourceAutoRelease media = obs_source_create_private("ffmpeg_source", "clip", settings);
    OBSSourceAutoRelease filter = addEffectFilter(media);
    obs_source_inc_active(media);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (obs_source_get_width(media) == 0 && std::chrono::steady_clock::now() < deadline) {
        obs->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(obs_source_get_width(media), clip.width) << "the clip did not start";

    std::vector<Picture> seen, drawn;
    for (int i = 0; i < frames; ++i) {
        obs->frame([&] {
            obs_source_set_enabled(filter, false);
            seen.push_back(reader.read(media, clip.width, clip.height));
            obs_source_set_enabled(filter, true);
            drawn.push_back(reader.read(media, clip.width, clip.height));
        });
        char name[32];
        std::snprintf(name, sizeof name, "/seen-%04d.png", i);
        savePng(scratch() + name, seen.back());
    }
    FfglReference run;
    run.input = scratch() + "/seen-%04d.png";
    run.width = clip.width;
    run.height = clip.height;
    run.frames = frames;
    expectFramesMatch(drawn, reference(run, "media"));

    obs_source_dec_active(media);
    obs_source_filter_remove(media, filter);
}

}  // namespace
}  // namespace obstest
