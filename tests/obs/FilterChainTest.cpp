// Ten instances of the filter on one source: each takes the one before it's picture of the same
// frame and keeps its own history. ffgl-render run ten times, each run on the frames the one before
// it wrote, must draw the same frames (same tolerance and reason as the single filter's frames).
#include <obs.hpp>

#include "FilterFixture.h"

namespace obstest {
namespace {

using FilterChainTest = FilterFixture;

TEST_F(FilterChainTest, TenFiltersOnOneSourceMatchTenFfglRenderPasses) {
    const uint32_t width = 160, height = 120;
    const int filters = 10, frames = 8;
    OBSSourceAutoRelease image = imageSource(testPattern(width, height), "input.png");
    std::vector<OBSSourceAutoRelease> chain;
    for (int i = 0; i < filters; ++i) {
        chain.push_back(addEffectFilter(image));
    }
    std::vector<Picture> drawn;
    for (int i = 0; i < frames; ++i) {
        drawn.push_back(renderFrame(image, width, height));
    }

    FfglReference run;
    run.input = scratch() + "/input.png";
    run.width = width;
    run.height = height;
    run.frames = frames;
    std::vector<Picture> expected;
    for (int pass = 0; pass < filters; ++pass) {
        const std::string name = "pass" + std::to_string(pass);
        expected = reference(run, name);
        run.input = scratch() + "/" + name + "/ffgl-%04d.png";
    }
    for (int i = 0; i < frames; ++i) {
        PictureDifference difference = compare(drawn[size_t(i)], expected[size_t(i)], 0);
        EXPECT_EQ(difference.differing, 0u) << "frame " << i << ": " << describe(difference);
    }
    for (OBSSourceAutoRelease& filter : chain) {
        obs_source_filter_remove(image, filter);
    }
}

}  // namespace
}  // namespace obstest
