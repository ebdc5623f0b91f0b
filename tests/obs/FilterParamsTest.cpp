// Every setting the filter offers reaches the effect as ffgl-render's --set of the same name and value
// does: for each property of the filter (the effect's parameters, found by asking the filter, not
// listed here), one filter has that one setting changed from its default through obs_source_update's
// path, and its frames must equal ffgl-render's with that --set (no tolerance, as the filter's
// frames). A setting lost, sent in other units, applied to another parameter or mapped to another
// option, colour or switch shows as a difference. Each changed setting must also change the picture,
// so that the comparison proves something; a setting that shows only together with another one
// (the colours only in the custom palette) is changed with that one.
//
// The cell size is a fraction of a pixel, so that the effect samples its input between texel centres:
// what it reads there depends on the input texture's filtering, which must be the linear filtering
// FFGL hosts hand their textures with, as ffgl-render does.
#include <cmath>
#include <cstdio>
#include <functional>
#include <obs.hpp>
#include <string>

#include "FilterFixture.h"

namespace obstest {
namespace {

using FilterParamsTest = FilterFixture;

struct ChangedSetting {
    std::string name;
    std::string ffglAssignment;              // "Name=Value" for ffgl-render
    std::function<void(obs_data_t*)> apply;  // the same value in the filter's settings
};

// Settings the picture shows only with another setting changed too: that one's name and option.
struct Companion {
    const char* setting;
    const char* needs;
    const char* option;
};
const Companion companions[] = {{"Color A", "Palette", "Custom"}, {"Color B", "Palette", "Custom"}};

const uint32_t pictureWidth = 96, pictureHeight = 72;
const double fractionalCellSize = 12.3;

// Settings the picture need not show: the sound's weight shows only with sound (the sound tests
// show it), and the filter's own settings ("filter:") are no effect parameter.
bool onlyWithSound(const std::string& name) {
    return name == "Audio Heat";
}

std::string hexColour(uint32_t abgr, bool withAlpha) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", abgr & 0xFF, (abgr >> 8) & 0xFF, (abgr >> 16) & 0xFF);
    std::string result = text;
    if (withAlpha) {
        std::snprintf(text, sizeof text, "%02X", (abgr >> 24) & 0xFF);
        result += text;
    }
    return result;
}

// A value away from the default, on a 1/64 grid so that it means the same float on both paths.
double otherNumber(double min, double max, double current) {
    double value = min + std::round((max - min) * 0.7 * 64.0) / 64.0;
    if (std::fabs(value - current) < (max - min) * 0.1) {
        value = min + std::round((max - min) * 0.2 * 64.0) / 64.0;
    }
    return value;
}

void collect(obs_properties_t* properties, obs_data_t* defaults, std::vector<ChangedSetting>& changes) {
    for (obs_property_t* p = obs_properties_first(properties); p; obs_property_next(&p)) {
        const std::string name = obs_property_name(p);
        const char* key = obs_property_name(p);
        switch (obs_property_get_type(p)) {
            case OBS_PROPERTY_GROUP:
                collect(obs_property_group_content(p), defaults, changes);
                break;
            case OBS_PROPERTY_FLOAT: {
                const double v = name == "Cell Size"
                                     ? fractionalCellSize
                                     : otherNumber(obs_property_float_min(p), obs_property_float_max(p),
                                                   obs_data_get_double(defaults, key));
                char text[64];
                std::snprintf(text, sizeof text, "%.17g", v);
                changes.push_back({name, name + "=" + text,
                                   [name, v](obs_data_t* s) { obs_data_set_double(s, name.c_str(), v); }});
                break;
            }
            case OBS_PROPERTY_INT: {
                const long long v = std::llround(otherNumber(obs_property_int_min(p), obs_property_int_max(p),
                                                             double(obs_data_get_int(defaults, key))));
                changes.push_back({name, name + "=" + std::to_string(v),
                                   [name, v](obs_data_t* s) { obs_data_set_int(s, name.c_str(), v); }});
                break;
            }
            case OBS_PROPERTY_BOOL: {
                const bool v = !obs_data_get_bool(defaults, key);
                changes.push_back({name, name + "=" + (v ? "on" : "off"),
                                   [name, v](obs_data_t* s) { obs_data_set_bool(s, name.c_str(), v); }});
                break;
            }
            case OBS_PROPERTY_LIST: {
                const size_t count = obs_property_list_item_count(p);
                const std::string current = obs_data_get_string(defaults, key);
                std::string v = obs_property_list_item_string(p, count - 1);
                if (v == current) {
                    v = obs_property_list_item_string(p, 0);
                }
                changes.push_back({name, name + "=" + v, [name, v](obs_data_t* s) {
                                       obs_data_set_string(s, name.c_str(), v.c_str());
                                   }});
                break;
            }
            case OBS_PROPERTY_COLOR:
            case OBS_PROPERTY_COLOR_ALPHA: {
                const bool alpha = obs_property_get_type(p) == OBS_PROPERTY_COLOR_ALPHA;
                const uint32_t v = alpha ? 0xC0408020 : 0xFF408020;
                changes.push_back({name, name + "=" + hexColour(v, alpha),
                                   [name, v](obs_data_t* s) { obs_data_set_int(s, name.c_str(), v); }});
                break;
            }
            default:
                break;
        }
    }
}

TEST_F(FilterParamsTest, EverySettingReachesTheEffectAsFfglRendersSetDoes) {
    const uint32_t width = pictureWidth, height = pictureHeight;
    const int frames = 4;
    const Picture pattern = testPattern(width, height);

    std::vector<ChangedSetting> changes;
    {
        OBSSourceAutoRelease lister = obs_source_create_private(EffectFilterId, "lister", nullptr);
        obs_properties_t* properties = obs_source_properties(lister);
        OBSDataAutoRelease defaults = obs_get_source_defaults(EffectFilterId);
        collect(properties, defaults, changes);
        obs_properties_destroy(properties);
    }
    std::vector<ChangedSetting> effectChanges;
    for (const ChangedSetting& change : changes) {
        if (change.name.rfind("filter:", 0) != 0) {
            effectChanges.push_back(change);
        }
    }
    // Numbers, options, switches and colours of the effect, each at least once.
    ASSERT_GT(effectChanges.size(), 20u);

    struct Case {
        OBSSourceAutoRelease image, filter;
        std::vector<Picture> drawn;
    };
    std::vector<Case> cases(effectChanges.size() + 1);  // the last one keeps the defaults
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].image = imageSource(pattern, "input" + std::to_string(i) + ".png");
        OBSDataAutoRelease settings = obs_data_create();
        if (i < effectChanges.size()) {
            effectChanges[i].apply(settings);
            for (const Companion& companion : companions) {
                if (effectChanges[i].name == companion.setting) {
                    obs_data_set_string(settings, companion.needs, companion.option);
                }
            }
        }
        cases[i].filter = addEffectFilter(cases[i].image, settings);
    }
    for (int frame = 0; frame < frames; ++frame) {
        obs->frame([&] {
            for (Case& c : cases) {
                c.drawn.push_back(reader.read(c.image, width, height));
            }
        });
    }
    const std::vector<Picture>& defaults = cases.back().drawn;
    for (size_t i = 0; i < effectChanges.size(); ++i) {
        SCOPED_TRACE(effectChanges[i].ffglAssignment);
        FfglReference run;
        run.input = scratch() + "/input0.png";
        run.width = width;
        run.height = height;
        run.frames = frames;
        run.sets = {effectChanges[i].ffglAssignment};
        for (const Companion& companion : companions) {
            if (effectChanges[i].name == companion.setting) {
                run.sets.push_back(std::string(companion.needs) + "=" + companion.option);
            }
        }
        const std::vector<Picture> expected = reference(run, "set" + std::to_string(i));
        bool changed = false;
        for (int frame = 0; frame < frames; ++frame) {
            PictureDifference difference = compare(cases[i].drawn[size_t(frame)], expected[size_t(frame)], 0);
            EXPECT_EQ(difference.differing, 0u) << "frame " << frame << ": " << describe(difference);
            changed =
                changed || compare(cases[i].drawn[size_t(frame)], defaults[size_t(frame)], 0).differing > 0;
        }
        if (!onlyWithSound(effectChanges[i].name)) {
            EXPECT_TRUE(changed) << "the setting changed nothing in the picture";
        }
    }
    for (Case& c : cases) {
        obs_source_filter_remove(c.image, c.filter);
    }
}

}  // namespace
}  // namespace obstest
