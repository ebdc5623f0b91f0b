// Settings as OBS hands them over reach the effect: obs_data from the real libobs, read by the
// filter's settings unit, applied to an instance of the real effect and read back through plugMain.
#include <ColourSetting.h>
#include <CountingNew.h>
#include <EffectProperties.h>
#include <EffectSettings.h>
#include <FilterKeys.h>
#include <PluginTest.h>
#include <SoundProperties.h>
#include <obs-data.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

namespace obsfilter {
namespace {

// Shared by ApplyingAllocatesNothing and countAllocation. Relaxed ordering is enough because only
// the total is read, and only after observation has been switched off.
std::atomic<long> allocations{0};

// The hook only bumps an atomic counter, so it adds no allocation of its own to the count.
void countAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

// Lets unique_ptr release obs_data through obs_data_release instead of delete, so each test's
// settings go when the fixture does.
struct DataDeleter {
    void operator()(obs_data_t* data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

// Each test gets the real effect loaded, one 64x48 instance of it, and an obs_data filled with the
// defaults that the effect's parameters and the sound settings give.
class EffectSettingsTest : public vexlo::test::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Loading must come before instantiate. The session's parameters, used for the defaults
        // below, come from this load.
        load(EMBERPLATE_LIBRARY, ffglhost::Units::Real);
        instance = instantiate(64, 48);
        ASSERT_NE(instance, nullptr);
        settings.reset(obs_data_create());
        setEffectDefaults(settings.get(), session.params());
        setSoundDefaults(settings.get());
    }
    // Switches the allocation hook off even when a test failed between starting and stopping it,
    // so no later test inherits it.
    void TearDown() override {
        vexlo::test::observeAllocations(nullptr);
        PluginTest::TearDown();
    }

    float value(const char* name) { return instance->getFloat(parameter(name)); }

    ffglhost::HostInstance* instance = nullptr;
    Data settings;
};

TEST_F(EffectSettingsTest, TheFirstApplySendsEveryValueAndLaterOnlyChanges) {
    // The instance starts with the effect's defaults: move them so the first apply has to send.
    instance->setFloat(parameter("Gain"), 3.0f);
    instance->setFloat(parameter("Color A"), 0.9f);
    EffectSettings effect(session.params());
    effect.read(settings.get());
    effect.apply(*instance, 0.0);
    // Gain had been moved to 3.0, so reading its default here shows that the first apply sent it.
    EXPECT_FLOAT_EQ(value("Gain"), session.find("Gain")->defaultValue);
    // Color A's default hue, through its 8-bit OBS colour.
    EXPECT_NEAR(value("Color A"), session.find("Color A")->defaultValue, 0.002f);

    // Unchanged settings are not sent again: a value set behind the settings' back stays.
    instance->setFloat(parameter("Gain"), 2.5f);
    effect.read(settings.get());
    // Nothing changed in the settings, so this apply sends nothing and the 2.5 set directly on the
    // instance survives.
    effect.apply(*instance, 0.0);
    EXPECT_FLOAT_EQ(value("Gain"), 2.5f);

    // Marks every value as changed, so the next apply restores Gain's default over the 2.5.
    effect.resendAll();
    effect.apply(*instance, 0.0);
    EXPECT_FLOAT_EQ(value("Gain"), session.find("Gain")->defaultValue);
}

// All cases share one settings object and one EffectSettings, so each case's setting stays in
// place for the later ones. Each case checks only its own parameter.
TEST_F(EffectSettingsTest, EachKindOfSettingReachesItsParameters) {
    EffectSettings effect(session.params());
    const struct {
        const char* name;
        void (*set)(obs_data_t*);
        const char* parameter;
        float expected;
    } cases[] = {
        {"number", [](obs_data_t* d) { obs_data_set_double(d, "Gain", 3.25); }, "Gain", 3.25f},
        {"number above its range", [](obs_data_t* d) { obs_data_set_double(d, "Cell Size", 500.0); },
         "Cell Size", 96.0f},
        {"number below its range", [](obs_data_t* d) { obs_data_set_double(d, "Palette Shift", -9.0); },
         "Palette Shift", -1.0f},
        {"number that is none", [](obs_data_t* d) { obs_data_set_double(d, "Rise", std::nan("")); }, "Rise",
         0.6f},
        {"option", [](obs_data_t* d) { obs_data_set_string(d, "Heat From", "Motion"); }, "Heat From", 3.0f},
        {"option the effect lacks", [](obs_data_t* d) { obs_data_set_string(d, "Palette", "Sepia"); },
         "Palette", 0.0f},
        {"toggle", [](obs_data_t* d) { obs_data_set_bool(d, "Transparent Cold", true); }, "Transparent Cold",
         1.0f},
        // 0xAABBGGRR: blue, alpha 0x80.
        {"colour hue", [](obs_data_t* d) { obs_data_set_int(d, "Color B", 0x80FF0000); }, "Color B",
         2.0f / 3.0f},
        {"colour saturation", [](obs_data_t* d) { obs_data_set_int(d, "Color B", 0x80FF0000); },
         "Color B_saturation", 1.0f},
        {"colour brightness", [](obs_data_t* d) { obs_data_set_int(d, "Color B", 0x80FF0000); },
         "Color B_brightness", 1.0f},
        {"colour alpha", [](obs_data_t* d) { obs_data_set_int(d, "Color B", 0x80FF0000); }, "Color B_alpha",
         128.0f / 255.0f},
    };
    // Worked example for the colour cases: 0x80FF0000 has red 0, green 0 and blue 255, giving hue
    // 2/3, full saturation and brightness, and alpha 128/255.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(settings.get());
        effect.read(settings.get());
        effect.apply(*instance, 0.0);
        EXPECT_NEAR(value(c.parameter), c.expected, 1e-5f);
    }
}

// fire returns false for a parameter that is no event and for null. A fired event is 1 for the
// next apply only, and back to 0 on the one after.
TEST_F(EffectSettingsTest, TheEventIsRaisedForOneFrame) {
    EffectSettings effect(session.params());
    effect.read(settings.get());
    effect.apply(*instance, 0.0);
    EXPECT_FALSE(effect.fire("Gain"));
    EXPECT_FALSE(effect.fire(nullptr));
    ASSERT_TRUE(effect.fire("Reset"));
    effect.apply(*instance, 0.0);
    EXPECT_EQ(value("Reset"), 1.0f);
    effect.apply(*instance, 0.0);
    EXPECT_EQ(value("Reset"), 0.0f);
}

TEST_F(EffectSettingsTest, ApplyingAllocatesNothing) {
    EffectSettings effect(session.params());
    effect.read(settings.get());
    effect.apply(*instance, 0.0);
    obs_data_set_double(settings.get(), "Gain", 2.0);
    obs_data_set_int(settings.get(), "Color A", 0xFF00FF00);
    effect.read(settings.get());
    // Reading and firing happen before counting starts, so only apply is measured. The changed
    // Gain and colour and the raised event make the counted applies actually send values.
    effect.fire("Reset");
    allocations = 0;
    vexlo::test::observeAllocations(countAllocation);
    for (int frame = 0; frame < 4; ++frame) {
        // Each frame's time is frame/30 seconds, as at 30 frames a second.
        effect.apply(*instance, frame / 30.0);
    }
    vexlo::test::observeAllocations(nullptr);
    EXPECT_EQ(allocations.load(), 0);
    // Confirms the counted applies really sent the new Gain.
    EXPECT_FLOAT_EQ(value("Gain"), 2.0f);
}

// At 120 bpm a beat is 0.5 s and a bar 2 s. So 0.5 s gives 0.25, 3.0 s gives 1.5 bars and thus
// 0.5, and 2.0 s wraps to 0. Negative times wrap too: -0.5 s gives 0.75. NaN gives 0.
TEST(EffectSettings, TheBarPhaseRunsFourBeatsABar) {
    const struct {
        double seconds, bpm;
        float phase;
    } cases[] = {{0.0, 120, 0.0f}, {0.5, 120, 0.25f},  {2.0, 120, 0.0f},         {3.0, 120, 0.5f},
                 {1.0, 60, 0.25f}, {-0.5, 120, 0.75f}, {std::nan(""), 120, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(EffectSettings::barPhase(c.seconds, c.bpm), c.phase)
            << c.seconds << " s at " << c.bpm;
    }
}

// Packed colours are 0xAABBGGRR. For "rgb as is", 0x40336699 gives red 0x99 = 0.6, green 0x66 =
// 0.4, blue 0x33 = 0.2 and alpha 0x40 = 64/255. In the three-value group the alpha 0x10 of
// 0x1000FF00 is dropped, so the colour reads as opaque and packs back as 0xFF00FF00.
TEST(ColourSetting, ObsColoursRoundTripThroughTheFourFfglValues) {
    const ffglhost::ColourGroup hsba{true, 0, 4};
    const ffglhost::ColourGroup rgba{false, 0, 4};
    const ffglhost::ColourGroup hsb{true, 0, 3};
    const struct {
        const char* name;
        ffglhost::ColourGroup group;
        uint32_t packed;
        ColourValues values;
        uint32_t back;
    } cases[] = {
        {"opaque red", hsba, 0xFF0000FF, {0.0f, 1.0f, 1.0f, 1.0f}, 0xFF0000FF},
        {"half-transparent blue", hsba, 0x80FF0000, {2.0f / 3.0f, 1.0f, 1.0f, 128.0f / 255.0f}, 0x80FF0000},
        {"transparent black", hsba, 0x00000000, {0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
        {"grey", hsba, 0xFF808080, {0.0f, 0.0f, 128.0f / 255.0f, 1.0f}, 0xFF808080},
        {"rgb as is", rgba, 0x40336699, {0.6f, 0.4f, 0.2f, 64.0f / 255.0f}, 0x40336699},
        {"no alpha: opaque", hsb, 0x1000FF00, {1.0f / 3.0f, 1.0f, 1.0f, 1.0f}, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourValues values = colourValues(c.group, c.packed);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(values[k], c.values[k], 1e-6f) << k;
        }
        EXPECT_EQ(packedColour(c.group, values), c.back);
    }
    // Every hue of the 8-bit colour cube's edges comes back to the same bytes.
    for (uint32_t r = 0; r < 256; r += 17) {
        for (uint32_t g = 0; g < 256; g += 51) {
            for (uint32_t b = 0; b < 256; b += 85) {
                // Alpha is fixed at 0xC0. The steps 17, 51 and 85 each divide 255, so every
                // channel reaches both 0 and 255.
                const uint32_t packed = 0xC0000000u | b << 16 | g << 8 | r;
                EXPECT_EQ(packedColour(hsba, colourValues(hsba, packed)), packed) << std::hex << packed;
            }
        }
    }
}

}  // namespace
}  // namespace obsfilter
