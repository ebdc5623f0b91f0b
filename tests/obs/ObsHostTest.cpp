// The test host itself, proven with OBS's own sources and filters before anything of ours is loaded:
// pictures come back as drawn, a filter's work shows, and frames advance by exactly one interval.
#include <obs.hpp>

#include "ObsFixture.h"

namespace obstest {
namespace {

using ObsHostTest = ObsFixture;

OBSSourceAutoRelease imageSource(const std::string& path) {
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_string(settings, "file", path.c_str());
    return obs_source_create("image_source", "picture", settings, nullptr);
}

TEST_F(ObsHostTest, AnImageSourceReadsBackAsItsPicture) {
    Picture pattern = testPattern(64, 48);
    savePng(scratch() + "/pattern.png", pattern);
    OBSSourceAutoRelease image = imageSource(scratch() + "/pattern.png");
    ASSERT_EQ(obs_source_get_width(image), 64u);
    Picture drawn = renderFrame(image, 64, 48);
    PictureDifference difference = compare(drawn, pattern, 0);
    EXPECT_EQ(difference.differing, 0u) << describe(difference);
}

TEST_F(ObsHostTest, ObsColourFilterShowsInTheFrame) {
    Picture pattern = testPattern(64, 48);
    savePng(scratch() + "/pattern.png", pattern);
    OBSSourceAutoRelease image = imageSource(scratch() + "/pattern.png");
    OBSDataAutoRelease settings = obs_data_create();
    // 0xAABBGGRR: blue multiplied by 0, red and green by 1.
    obs_data_set_int(settings, "color_multiply", 0xFF00FFFF);
    OBSSourceAutoRelease filter = obs_source_create_private("color_filter_v2", "colour", settings);
    ASSERT_NE(filter.Get(), nullptr);
    obs_source_filter_add(image, filter);

    Picture drawn = renderFrame(image, 64, 48);
    Picture expected = pattern;
    for (size_t i = 2; i < expected.rgba.size(); i += 4) {
        expected.rgba[i] = 0;
    }
    // The colour filter works in linear light: red and green pass through a decode and an encode.
    PictureDifference difference = compare(drawn, expected, 1);
    EXPECT_EQ(difference.differing, 0u) << describe(difference);
    obs_source_filter_remove(image, filter);
}

TEST_F(ObsHostTest, EveryFrameAdvancesVideoTimeByOneInterval) {
    uint64_t times[4] = {};
    for (uint64_t& time : times) {
        obs->frame([&time] { time = obs_get_video_frame_time(); });
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(times[i] - times[i - 1], uint64_t(obs->frameSeconds() * 1e9));
    }
}

}  // namespace
}  // namespace obstest
