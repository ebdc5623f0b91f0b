/*
 * Each test gets a fresh scratch folder as HOME, an X server of its own, an ObsSession with OBS's
 * image, ffmpeg and filter plugins loaded, and a frame reader. TearDown undoes these in reverse
 * order and checks libobs's allocation count.
 */
#include "ObsFixture.h"

#include <cstdlib>
#include <filesystem>

namespace obstest {

void ObsFixture::SetUp() {
    char folder[] = "/tmp/obs-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    scratchDir = folder;
    // OBS's modules keep their settings under the user's config folder: a throwaway one.
    setenv("HOME", scratchDir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratchDir + "/config").c_str(), 1);
    try {
        xvfb = std::make_unique<XvfbServer>();
    } catch (const std::exception& e) {
        // With no X server the test is skipped rather than failed; obs stays null, so TearDown
        // only removes the folder.
        GTEST_SKIP() << e.what();
    }
    obs = std::make_unique<ObsSession>();
    for (const char* plugin : {"image-source", "obs-ffmpeg", "obs-filters"}) {
        obs->loadSystemModule(plugin);
    }
}

void ObsFixture::TearDown() {
    if (obs) {
        // The reader's GL objects are freed while the session's graphics context still exists,
        // that is, before shutdown.
        obs->withGraphics([this] { reader.release(); });
        EXPECT_EQ(obs->shutdown(), 0) << "allocations libobs still counts after obs_shutdown";
        obs.reset();
    }
    xvfb.reset();
    if (!scratchDir.empty()) {
        std::filesystem::remove_all(scratchDir);
    }
}

Picture ObsFixture::renderFrame(obs_source_t* source, uint32_t width, uint32_t height) {
    Picture picture;
    // The read runs inside the render callback of the next held frame, so the picture shows that
    // frame.
    obs->frame([&] { picture = reader.read(source, width, height); });
    return picture;
}

}  // namespace obstest
