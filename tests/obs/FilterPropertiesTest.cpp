// The filter's properties and defaults against the effect's parameters as the host session reads
// them, built with the real libobs (properties and settings need no running OBS).
#include <ColourSetting.h>
#include <EffectProperties.h>
#include <FFGL.h>
#include <FilterKeys.h>
#include <PluginTest.h>
#include <SoundProperties.h>
#include <obs-data.h>
#include <obs-properties.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace obsfilter {
namespace {

// These owners free the libobs handles on every exit path, including the early return an ASSERT
// makes partway through a test.
struct PropertiesDeleter {
    void operator()(obs_properties_t* props) const { obs_properties_destroy(props); }
};
struct DataDeleter {
    void operator()(obs_data_t* data) const { obs_data_release(data); }
};
using Properties = std::unique_ptr<obs_properties_t, PropertiesDeleter>;
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

// It does nothing and returns false, which is all that tests that only inspect the built
// properties need.
bool noEvent(obs_properties_t*, obs_property_t*, void*) {
    return false;
}

// Builds only the effect's part, without the sound and tempo settings, so the top level holds the
// groups alone; the groups test relies on this.
Properties propertiesOf(const std::vector<ffglhost::ParamInfo>& params) {
    Properties props(obs_properties_create());
    addEffectProperties(props.get(), params, noEvent);
    return props;
}

// Writes defaults, not values, into an empty object, which is why the tests read them back with
// the obs_data_get_default_* calls.
Data defaultsOf(const std::vector<ffglhost::ParamInfo>& params) {
    Data data(obs_data_create());
    setEffectDefaults(data.get(), params);
    return data;
}

std::vector<std::string> namesIn(obs_properties_t* props) {
    std::vector<std::string> names;
    for (obs_property_t* p = obs_properties_first(props); p; obs_property_next(&p)) {
        names.push_back(obs_property_name(p));
    }
    return names;
}

// Loads the effect library with real units, so session.params() gives the parameters, ranges and
// defaults the effect declares itself.
class EffectPropertiesTest : public vexlo::test::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        load(EMBERPLATE_LIBRARY, ffglhost::Units::Real);
    }
};

TEST_F(EffectPropertiesTest, EveryParameterHasAPropertyOfItsKindRangeAndDefault) {
    const std::vector<ffglhost::ParamInfo>& params = session.params();
    Properties props = propertiesOf(params);
    Data defaults = defaultsOf(params);
    for (size_t at = 0; at < params.size(); ++at) {
        const ffglhost::ParamInfo& p = params[at];
        SCOPED_TRACE(p.name);
        obs_property_t* property = obs_properties_get(props.get(), p.name.c_str());
        const char* key = p.name.c_str();
        switch (p.type) {
            case FF_TYPE_STANDARD:
                ASSERT_NE(property, nullptr);
                EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_FLOAT);
                EXPECT_EQ(obs_property_float_type(property), OBS_NUMBER_SLIDER);
                EXPECT_EQ(obs_property_float_min(property), double(p.min));
                EXPECT_EQ(obs_property_float_max(property), double(p.max));
                // Together with the next check, this puts the step in (range/10000, range/1000]:
                // for 0..1 that is (0.0001, 0.001]. The exact steps are checked in the last test.
                EXPECT_LE(obs_property_float_step(property), (double(p.max) - p.min) / 1000.0);
                EXPECT_GT(obs_property_float_step(property), (double(p.max) - p.min) / 10000.0);
                EXPECT_EQ(obs_data_get_default_double(defaults.get(), key), double(p.defaultValue));
                break;
            case FF_TYPE_OPTION: {
                ASSERT_NE(property, nullptr);
                EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_LIST);
                ASSERT_EQ(obs_property_list_item_count(property), p.elements.size());
                std::string defaultLabel;
                for (size_t k = 0; k < p.elements.size(); ++k) {
                    EXPECT_EQ(obs_property_list_item_name(property, k), p.elements[k].label);
                    EXPECT_EQ(obs_property_list_item_string(property, k), p.elements[k].label);
                    // An option's default is stored as its label, not its number: the label comes
                    // from the element whose value equals defaultValue, and if no element matches,
                    // the expected default stays empty.
                    if (p.elements[k].value == p.defaultValue) {
                        defaultLabel = p.elements[k].label;
                    }
                }
                EXPECT_EQ(obs_data_get_default_string(defaults.get(), key), defaultLabel);
                break;
            }
            case FF_TYPE_BOOLEAN:
                ASSERT_NE(property, nullptr);
                EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_BOOL);
                // The boolean's float default counts as on only above 0.5.
                EXPECT_EQ(obs_data_get_default_bool(defaults.get(), key), p.defaultValue > 0.5f);
                break;
            case FF_TYPE_EVENT:
                ASSERT_NE(property, nullptr);
                EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_BUTTON);
                break;
            case FF_TYPE_HUE:
                ASSERT_NE(property, nullptr);
                EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_COLOR_ALPHA);
                // The hue stands for its whole colour group, so its default is the packed colour
                // of the group that colourGroupAt finds for this index, not the hue value alone.
                EXPECT_EQ(uint32_t(obs_data_get_default_int(defaults.get(), key)),
                          defaultColour(params, ffglhost::colourGroupAt(params, at)));
                break;
            case FF_TYPE_SATURATION:
            case FF_TYPE_BRIGHTNESS:
            case FF_TYPE_ALPHA:
            case FF_TYPE_BUFFER:
                // Parts of the colour the hue names, and the spectrum the filter feeds itself.
                EXPECT_EQ(property, nullptr);
                EXPECT_FALSE(obs_data_has_default_value(defaults.get(), key));
                break;
            default:
                // A parameter type added to the effect without an expectation here fails the test
                // instead of passing unchecked.
                ADD_FAILURE() << "a parameter type this test does not know: " << p.type;
        }
    }
}

TEST_F(EffectPropertiesTest, ColoursDefaultToTheEffectsOwnColours) {
    Data defaults = defaultsOf(session.params());
    // 0xAABBGGRR of the effect's colours, opaque.
    EXPECT_EQ(uint32_t(obs_data_get_default_int(defaults.get(), "Color A")), 0xFF3A1008u);
    EXPECT_EQ(uint32_t(obs_data_get_default_int(defaults.get(), "Color B")), 0xFFD84FFFu);
}

TEST_F(EffectPropertiesTest, GroupsFollowTheEffectsOrderWithTheirMembersInOrder) {
    const std::vector<ffglhost::ParamInfo>& params = session.params();
    Properties props = propertiesOf(params);
    std::vector<std::string> groups;
    std::vector<std::vector<std::string>> members;
    // The expected grouping comes from the effect's own order: a new group starts whenever the
    // name differs from the last kept parameter's, so a group split by another one would show up
    // twice and fail the equality below.
    for (const ffglhost::ParamInfo& p : params) {
        if (p.type == FF_TYPE_BUFFER || p.type == FF_TYPE_SATURATION || p.type == FF_TYPE_BRIGHTNESS ||
            p.type == FF_TYPE_ALPHA) {
            continue;
        }
        // Every parameter that gets a property must name a group, since the property is placed
        // inside that group.
        ASSERT_FALSE(p.group.empty()) << p.name;
        const std::string group = keys::groupPrefix + p.group;
        if (groups.empty() || groups.back() != group) {
            groups.push_back(group);
            members.emplace_back();
        }
        members.back().push_back(p.name);
    }
    ASSERT_EQ(namesIn(props.get()), groups);
    for (size_t g = 0; g < groups.size(); ++g) {
        obs_property_t* group = obs_properties_get(props.get(), groups[g].c_str());
        ASSERT_EQ(obs_property_get_type(group), OBS_PROPERTY_GROUP);
        EXPECT_EQ(obs_property_group_type(group), OBS_GROUP_NORMAL);
        // The label shown for the group is its key with the prefix removed.
        EXPECT_EQ(obs_property_description(group), groups[g].substr(std::string(keys::groupPrefix).size()));
        EXPECT_EQ(namesIn(obs_property_group_content(group)), members[g]);
    }
}

TEST_F(EffectPropertiesTest, EverySettingKeyIsAnFfglNameOrTheFiltersOwn) {
    Data defaults = defaultsOf(session.params());
    setSoundDefaults(defaults.get());
    size_t own = 0;
    for (obs_data_item_t* item = obs_data_first(defaults.get()); item; obs_data_item_next(&item)) {
        const std::string key = obs_data_item_get_name(item);
        // A key with the filter: prefix must not also be an effect parameter's name, and every
        // other key must be one; after the sound defaults are added, exactly two keys carry the
        // prefix.
        if (key.rfind("filter:", 0) == 0) {
            ++own;
            EXPECT_EQ(session.find(key), nullptr) << key;
        } else {
            EXPECT_NE(session.find(key), nullptr) << key;
        }
    }
    EXPECT_EQ(own, 2u);
}

ffglhost::ParamInfo param(const char* name, uint32_t type, float min = 0.0f, float max = 1.0f,
                          float value = 0.0f) {
    // Only the fields these cases read are set; index is filled in afterwards from the position in
    // the list.
    ffglhost::ParamInfo p;
    p.name = name;
    p.type = type;
    p.min = min;
    p.max = max;
    p.defaultValue = value;
    return p;
}

// Kinds our effect does not have, as another FFGL 2 effect would declare them.
TEST(EffectProperties, OtherKindsGetTheirControls) {
    std::vector<ffglhost::ParamInfo> params = {
        param("Steps", FF_TYPE_INTEGER, 2, 12, 5),
        param("Caption", FF_TYPE_TEXT),
        param("Image", FF_TYPE_FILE),
        param("Tint", FF_TYPE_RED, 0, 1, 1),
        param("Tint_g", FF_TYPE_GREEN, 0, 1, 0.5f),
        param("Tint_b", FF_TYPE_BLUE, 0, 1, 0),
        param("Lone Hue", FF_TYPE_HUE, 0, 1, 0.25f),
        param("X", FF_TYPE_XPOS, -1, 1, 0),
    };
    params[1].defaultText = "hello";
    for (size_t i = 0; i < params.size(); ++i) {
        params[i].index = uint32_t(i);
    }
    const struct {
        const char* name;
        obs_property_type type;
    } cases[] = {
        {"Steps", OBS_PROPERTY_INT},  {"Caption", OBS_PROPERTY_TEXT},   {"Image", OBS_PROPERTY_PATH},
        {"Tint", OBS_PROPERTY_COLOR}, {"Tint_g", OBS_PROPERTY_INVALID}, {"Lone Hue", OBS_PROPERTY_FLOAT},
        {"X", OBS_PROPERTY_FLOAT},
    };
    Properties props = propertiesOf(params);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        obs_property_t* property = obs_properties_get(props.get(), c.name);
        EXPECT_EQ(property ? obs_property_get_type(property) : OBS_PROPERTY_INVALID, c.type);
    }
    EXPECT_EQ(obs_property_int_min(obs_properties_get(props.get(), "Steps")), 2);
    EXPECT_EQ(obs_property_int_max(obs_properties_get(props.get(), "Steps")), 12);
    Data defaults = defaultsOf(params);
    EXPECT_EQ(obs_data_get_default_int(defaults.get(), "Steps"), 5);
    EXPECT_STREQ(obs_data_get_default_string(defaults.get(), "Caption"), "hello");
    // Red 1, green 0.5, blue 0, and opaque since the group has no alpha.
    EXPECT_EQ(uint32_t(obs_data_get_default_int(defaults.get(), "Tint")), 0xFF0080FFu);
    EXPECT_EQ(obs_data_get_default_double(defaults.get(), "Lone Hue"), 0.25);
}

TEST(EffectProperties, SliderStepsCutTheRangeIntoAtLeastAThousand) {
    const struct {
        float min, max;
        double step;
    } cases[] = {{0, 1, 0.001},     {0, 4, 0.001}, {-1, 1, 0.001}, {3, 96, 0.01},
                 {0, 0.5f, 0.0001}, {0, 1000, 1},  {1, 1, 0.001}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(sliderStep(c.min, c.max), c.step) << c.min << ".." << c.max;
    }
}

}  // namespace
}  // namespace obsfilter
