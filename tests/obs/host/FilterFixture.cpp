/*
 * Loads the effect filter's module into each test's OBS session and builds the pieces the filter
 * tests put together. Pictures are written to the scratch folder and shown by image sources, and
 * the effect filter is added to a source. ffgl-render's reference frames are turned to
 * premultiplied alpha so they can be compared with what OBS draws.
 */
#include "FilterFixture.h"

namespace obstest {

void FilterFixture::SetUp() {
    ObsFixture::SetUp();
    // A skipped setup (no X server) or a failed one leaves no session to load into.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    obs->loadModule(EFFECT_FILTER_MODULE, EFFECT_FILTER_DATA);
}

OBSSourceAutoRelease FilterFixture::addEffectFilter(obs_source_t* source, obs_data_t* settings) {
    OBSSourceAutoRelease filter = obs_source_create_private(EffectFilterId, "effect", settings);
    // EXPECT, not ASSERT: gtest's ASSERT can only return from a function that returns void.
    EXPECT_NE(filter.Get(), nullptr) << "the module registers no " << EffectFilterId;
    obs_source_filter_add(source, filter);
    return filter;
}

OBSSourceAutoRelease FilterFixture::imageSource(const Picture& picture, const std::string& name) {
    const std::string path = scratch() + "/" + name;
    savePng(path, picture);
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_string(settings, "file", path.c_str());
    // A private source is not listed among OBS's named sources. The PNG stays on disk until the
    // scratch folder is removed.
    return obs_source_create_private("image_source", name.c_str(), settings);
}

std::vector<Picture> FilterFixture::reference(FfglReference run, const std::string& name) {
    run.workDir = scratch() + "/" + name;
    std::vector<Picture> frames = renderReference(run);
    for (Picture& frame : frames) {
        frame = premultiplied(frame);
    }
    return frames;
}

Picture premultiplied(const Picture& straight) {
    Picture result = straight;
    for (size_t i = 0; i < result.rgba.size(); i += 4) {
        const unsigned alpha = result.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100, and
            // alpha 255 leaves colour unchanged.
            result.rgba[i + c] = uint8_t((result.rgba[i + c] * alpha + 127) / 255);
        }
    }
    return result;
}

}  // namespace obstest
