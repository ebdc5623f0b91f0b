// The probe library: one row of every kind, so the entry's text, file, integer and no-input paths
// meet real declarations. Ranges are asked for where real units matter.
#include <cmath>
#include <string>
#include <vector>

#include "EntryHarness.h"

namespace entrytest {
namespace {

enum ProbeIndex : FFUInt32 {
    Count = 0,
    Fixed = 1,
    Caption = 2,  // the row of no kind before it declared nothing
    Clip = 3,
    Blank = 4,
    Gaps = 5,
    TintHue = 6,
    Note = 10,
    Upside = 11,
    ProbeCount = 12,
};

class ProbeEntry : public EntryTest {
protected:
    ProbeEntry() : EntryTest(PROBE_LIBRARY, ffglhost::Units::Real) {}
};

TEST_F(ProbeEntry, EveryKindDeclaresItsParameters) {
    const struct {
        const char* name;
        FFUInt32 type;
        const char* group;
        FFUInt32 elements;  // checked for options only
    } rows[ProbeCount] = {
        {"Count", FF_TYPE_INTEGER, "Numbers", 0},
        {"Fixed", FF_TYPE_STANDARD, "Numbers", 0},
        {"Caption", FF_TYPE_TEXT, "Words", 0},
        {"Clip", FF_TYPE_FILE, "Words", 0},
        {"Blank", FF_TYPE_OPTION, "", 1},
        {"Gaps", FF_TYPE_OPTION, "", 4},
        {"Tint", FF_TYPE_HUE, "Looks", 0},
        {"Tint_saturation", FF_TYPE_SATURATION, "Looks", 0},
        {"Tint_brightness", FF_TYPE_BRIGHTNESS, "Looks", 0},
        {"Tint_alpha", FF_TYPE_ALPHA, "Looks", 0},
        {"Note", FF_TYPE_FILE, "", 0},
        {"Upside", FF_TYPE_STANDARD, "", 0},
    };
    ASSERT_EQ(library.numParameters(), FFUInt32(ProbeCount));
    for (FFUInt32 i = 0; i < ProbeCount; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(text(library.parameterName(i)), rows[i].name);
        EXPECT_EQ(library.parameterType(i), rows[i].type);
        char group[16] = {};
        EXPECT_EQ(library.group(i, group, sizeof group - 1), FF_SUCCESS);
        EXPECT_STREQ(group, rows[i].group);
        if (rows[i].type == FF_TYPE_OPTION) {
            EXPECT_EQ(library.numElements(instance, i), rows[i].elements);
        }
    }

    // Labels split at every '|', empty pieces included.
    EXPECT_EQ(text(library.elementName(nullptr, Blank, 0)), "");
    const char* gaps[] = {"a", "", "b", ""};
    for (FFUInt32 k = 0; k < 4; ++k) {
        EXPECT_EQ(text(library.elementName(nullptr, Gaps, k)), gaps[k]);
        EXPECT_EQ(library.elementValue(instance, Gaps, k), float(k));
    }

    const struct {
        FFUInt32 index;
        float value;
    } defaults[] = {
        {Count, 3.0f},       {Fixed, 0.5f},       {Gaps, 2.0f},        {TintHue, 0.0f},
        {TintHue + 1, 1.0f}, {TintHue + 2, 1.0f}, {TintHue + 3, 1.0f}, {Upside, 1.5f},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.index);
        EXPECT_EQ(library.defaultFloat(d.index), d.value);
    }
    EXPECT_EQ(text(library.defaultText(Caption)), "hello");
    EXPECT_EQ(text(library.defaultText(Clip)), "");

    RangeStruct r{};
    EXPECT_EQ(library.range(Count, r), FF_SUCCESS);
    EXPECT_EQ(r.min, -10.0f);
    EXPECT_EQ(r.max, 10.0f);
    EXPECT_EQ(library.range(Caption, r), FF_SUCCESS);
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_EQ(r.max, 1.0f);
}

TEST_F(ProbeEntry, FileExtensions) {
    EXPECT_EQ(library.numFileExtensions(Clip), 1u);
    EXPECT_EQ(text(library.fileExtension(Clip, 0)), "mov");
    EXPECT_EQ(library.fileExtension(Clip, 1), nullptr);
    EXPECT_EQ(library.numFileExtensions(Note), 0u);
    EXPECT_EQ(library.fileExtension(Note, 0), nullptr);
    EXPECT_EQ(library.numFileExtensions(Caption), 0u);
    EXPECT_EQ(library.numFileExtensions(ProbeCount), 0u);
}

TEST_F(ProbeEntry, GeneratorTakesNoInput) {
    EXPECT_EQ(library.caps(FF_CAP_MINIMUM_INPUT_FRAMES), 0u);
    EXPECT_EQ(library.caps(FF_CAP_MAXIMUM_INPUT_FRAMES), 0u);
    EXPECT_EQ(library.inputStatus(instance, 0), FF_FAIL);
}

// The probe's registration names no framework hook. Without the GL-loading one every instance would
// have no GL and fail every frame; the ranges asked above would go unnoticed without the other.
TEST_F(ProbeEntry, RegistrationCarriesTheFrameworkHooks) {
    ffglhost::HostInstance* source = instantiate(4, 4);
    ASSERT_NE(source, nullptr);
    ffglhost::HostFramebuffer target;
    ASSERT_TRUE(ffglhost::createHostFramebuffer(target, 4, 4, ffglhost::Rgba8{255, 0, 0, 255}));
    keep(target);
    EXPECT_EQ(source->processFrame(nullptr, target), FF_SUCCESS);
    // A source whose effect draws nothing clears its frame: the host's red is gone.
    EXPECT_EQ(ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, 4, 4), std::vector<uint8_t>(4 * 4 * 4, 0));
}

TEST_F(ProbeEntry, TextParametersCopyAndCut) {
    const std::string longText = std::string(4000, 'a') + std::string(1000, 'b');
    const struct {
        FFUInt32 index;
        const char* sent;
        std::string kept;
    } cases[] = {
        {Caption, "abc", "abc"},
        {Caption, nullptr, ""},
        {Caption, longText.c_str(), longText.substr(0, 4096)},
        {Clip, "/media/clip.mov", "/media/clip.mov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.size());
        EXPECT_EQ(library.setText(instance, c.index, c.sent), FF_SUCCESS);
        EXPECT_EQ(text(library.getText(instance, c.index)), c.kept);
        EXPECT_EQ(display(c.index), c.kept);
    }
    // The host's copy may go away right after the call.
    std::string transient = "short-lived";
    EXPECT_EQ(library.setText(instance, Caption, transient.c_str()), FF_SUCCESS);
    transient.assign("overwritten");
    EXPECT_EQ(text(library.getText(instance, Caption)), "short-lived");
}

TEST_F(ProbeEntry, IntegersRoundHalfUpAndStayInRange) {
    expectStored({
        {Count, 2.5f, 3.0f, "3"},
        {Count, -2.5f, -2.0f, "-2"},
        {Count, 11.0f, 10.0f, "10"},
        {Count, -10.4f, -10.0f, "-10"},
        // A range with min above max ends at max.
        {Upside, 0.0f, 1.0f, "1.00"},
        {Upside, 5.0f, 1.0f, "1.00"},
        {Fixed, 9.0f, 0.5f, "0.50"},
    });
}

}  // namespace
}  // namespace entrytest
