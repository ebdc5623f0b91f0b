// The filter's end: taken out of a source while OBS renders it on its own, and left active in a shown
// scene when OBS shuts down. Nothing of it may stay behind: no GL object in OBS's context, no
// allocation libobs counts (the fixture checks bnum_allocs after every test).
#include <chrono>
#include <obs.hpp>
#include <random>
#include <thread>

#include "FilterFixture.h"
#include "GlCensus.h"
#include "GraphicsTeardown.h"

namespace obstest {
namespace {

using FilterTeardownTest = FilterFixture;

GlCensus censusNow(ObsSession& obs) {
    GlCensus census;
    obs.withGraphics([&] { census = takeGlCensus(); });
    return census;
}

TEST_F(FilterTeardownTest, AddedAndRemovedWhileObsRendersOnItsOwn) {
    const uint32_t width = 160, height = 120;
    const Picture pattern = testPattern(width, height);
    OBSSourceAutoRelease image = imageSource(pattern, "input.png");
    OBSSceneAutoRelease scene = obs_scene_create_private("scene");
    obs_scene_add(scene, image);
    obs_set_output_source(0, obs_scene_get_source(scene));
    // One filter's whole life first, so that what OBS itself makes once for a filtered source is
    // there before the count.
    {
        OBSSourceAutoRelease first = addEffectFilter(image);
        renderFrame(image, width, height);
        obs_source_filter_remove(image, first);
    }
    obs->waitForDestroyQueue();
    renderFrame(image, width, height);
    const GlCensus before = censusNow(*obs);

    obs->runFree();
    std::mt19937 random(7);
    std::vector<OBSSourceAutoRelease> filters;
    for (int step = 0; step < 60; ++step) {
        const unsigned choice = random() % 4;
        if (choice < 2 || filters.empty()) {
            filters.push_back(addEffectFilter(image));
        } else if (choice == 2) {
            const size_t which = random() % filters.size();
            obs_source_filter_remove(image, filters[which]);
            filters.erase(filters.begin() + long(which));
        } else {
            obs_source_set_enabled(filters[random() % filters.size()], random() % 2 == 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
    }
    for (OBSSourceAutoRelease& filter : filters) {
        obs_source_filter_remove(image, filter);
    }
    filters.clear();
    obs->hold();
    obs->waitForDestroyQueue();

    PictureDifference difference = compare(renderFrame(image, width, height), pattern, 0);
    EXPECT_EQ(difference.differing, 0u) << "the source without its filters: " << describe(difference);
    EXPECT_EQ(aliveSince(before, censusNow(*obs)), "") << "GL objects left by removed filters";
    obs_set_output_source(0, nullptr);
}

// As the application exits: the output channel let go while the filters draw in it, every reference
// dropped, and obs_shutdown at once, with the sources' destruction possibly still queued. (A scene
// still in an output channel at obs_shutdown is not a case: OBS 29 then destroys some sources twice,
// its own filters' as well, and counts allocations left.)
TEST_F(FilterTeardownTest, ObsShutsDownAsItsFiltersAreLetGo) {
    const uint32_t width = 160, height = 120;
    {
        OBSSourceAutoRelease image = imageSource(testPattern(width, height), "input.png");
        OBSSceneAutoRelease scene = obs_scene_create_private("scene");
        obs_scene_add(scene, image);
        // OBS's own main view draws the scene, as it does in the application.
        obs_set_output_source(0, obs_scene_get_source(scene));
        obs->frame();
        const GlCensus before = censusNow(*obs);
        for (int i = 0; i < 2; ++i) {
            addEffectFilter(image);
        }
        for (int i = 0; i < 3; ++i) {
            obs->frame();
        }
        EXPECT_TRUE(obs_source_active(image));
        lookAtGraphicsTeardown([before] {
            EXPECT_EQ(aliveSince(before, takeGlCensus()), "") << "GL objects alive as OBS's graphics end";
        });
        obs_set_output_source(0, nullptr);
    }
    EXPECT_EQ(obs->shutdown(), 0) << "allocations libobs still counts after obs_shutdown";
    obs.reset();
}

}  // namespace
}  // namespace obstest
