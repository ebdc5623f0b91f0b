// The loaded filter's properties, defaults and settings as OBS itself asks for them and hands them
// over: through obs_get_source_properties, obs_source_properties, obs_source_update and the button.
#include <FilterKeys.h>

#include <obs.hpp>
#include <string>
#include <vector>

#include "FilterFixture.h"

namespace obstest {
namespace {

using FilterPropertiesObsTest = FilterFixture;
// All three tests reach the filter through this one id, whether they ask OBS for the type's
// properties and defaults or create an instance of it.
constexpr const char* filterId = EffectFilterId;

// Reads only the first level: obs_properties_first and obs_property_next do not descend into a
// group's content, so each effect group counts as a single name, which is how the expected list
// below is written.
std::vector<std::string> topNames(obs_properties_t* props) {
    std::vector<std::string> names;
    for (obs_property_t* p = obs_properties_first(props); p; obs_property_next(&p)) {
        names.push_back(obs_property_name(p));
    }
    return names;
}

TEST_F(FilterPropertiesObsTest, TheEffectsGroupsThenTheSoundAndTempo) {
    // The six effect groups come first, in the effect's order, and the sound source and tempo come
    // last; the comparison is exact, so the order counts as much as the names do.
    const std::vector<std::string> expected = {
        "filter:group:Heat",   "filter:group:Cells",  "filter:group:Flames",        "filter:group:Colors",
        "filter:group:Glyphs", "filter:group:Output", obsfilter::keys::audioSource, obsfilter::keys::bpm};
    // Without a filter (as OBS asks when it lists filters) and with one.
    obs_properties_t* general = obs_get_source_properties(filterId);
    // ASSERT and not EXPECT: with no properties for the id, the comparison and destroy below would
    // work on a null pointer.
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(topNames(general), expected);
    obs_properties_destroy(general);

    // The image source gives the filter a parent, so that obs_source_properties asks an instance
    // attached to a source, as the filters dialog does.
    OBSSourceAutoRelease picture = obs_source_create("image_source", "picture", nullptr, nullptr);
    OBSSourceAutoRelease filter = obs_source_create_private(filterId, "heat", nullptr);
    obs_source_filter_add(picture, filter);
    obs_properties_t* own = obs_source_properties(filter);
    EXPECT_EQ(topNames(own), expected);
    // Pressing Reset reaches the filter (it fires on the next frame) and asks for no refresh.
    obs_property_t* reset = obs_properties_get(own, "Reset");
    ASSERT_NE(reset, nullptr);
    // obs_property_button_clicked returns the button callback's result, and false here means the
    // properties are not rebuilt after the press.
    EXPECT_FALSE(obs_property_button_clicked(reset, filter));
    obs_properties_destroy(own);
    obs_source_filter_remove(picture, filter);
}

TEST_F(FilterPropertiesObsTest, DefaultsAreTheEffectsAndTheFiltersOwn) {
    OBSDataAutoRelease defaults = obs_get_source_defaults(filterId);
    // The expected value is double(1.2f), not 1.2, because the effect declares its default as a
    // float and the settings hold that float widened to double.
    EXPECT_EQ(obs_data_get_double(defaults, "Gain"), double(1.2f));
    EXPECT_STREQ(obs_data_get_string(defaults, "Palette"), "Thermal");
    // Packed as 0xAABBGGRR, the same value EffectPropertiesTest reads from the effect directly, so
    // this checks that the loaded module's defaults pass it on unchanged.
    EXPECT_EQ(uint32_t(obs_data_get_int(defaults, "Color B")), 0xFFD84FFFu);
    EXPECT_STREQ(obs_data_get_string(defaults, obsfilter::keys::audioSource),
                 obsfilter::keys::audioSourceSelf);
    EXPECT_EQ(obs_data_get_double(defaults, obsfilter::keys::bpm), 120.0);
}

TEST_F(FilterPropertiesObsTest, AChangedSettingChangesTheFrame) {
    OBSSourceAutoRelease picture = imageSource(testPattern(64, 48), "pattern");
    OBSSourceAutoRelease filter = addEffectFilter(picture);
    const Picture thermal = renderFrame(picture, 64, 48);
    OBSDataAutoRelease change = obs_data_create();
    obs_data_set_string(change, "Palette", "Mono");
    obs_source_update(filter, change);
    const Picture mono = renderFrame(picture, 64, 48);
    // Differences up to 8 are ignored, and the count must still exceed rgba.size() / 8, so that
    // the palette change has to reach a large part of the picture and not just a few pixels.
    EXPECT_GT(compare(thermal, mono, 8).differing, thermal.rgba.size() / 8)
        << describe(compare(thermal, mono, 8));
    obs_source_filter_remove(picture, filter);
}

}  // namespace
}  // namespace obstest
