/*
 * Tests the turning of "Name=Value" text into ParamSet writes for each parameter type, the values
 * a contact sheet walks through, the search for the FFT buffer, and the parameter listing.
 * sampleParams is the shared fixture: positional ParamInfo initialisers whose index matches their
 * place in the vector. Errors come as ParamError, whose message must name the valid choices or
 * range.
 */
#include <FFGL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ParamBinding.h"

namespace render {
namespace {

// A parameter list shaped like one a plugin reports: one of each kind the resolver treats apart.
std::vector<ParamInfo> sampleParams() {
    // The four "Color B" entries share a prefix and form one colour control that a hex value sets.
    std::vector<ParamInfo> p(10);
    p[0] = {0,
            "Palette",
            FF_TYPE_OPTION,
            0,
            0.0f,
            "",
            0,
            1,
            "Colors",
            3,
            {{"Thermal", 0}, {"Iron", 1}, {"Rainbow", 2}}};
    // A number in its own units, 3 to 96 with default 14, as the listing test confirms.
    p[1] = {1, "Cell Size", FF_TYPE_STANDARD, 0, 14.0f, "", 3, 96, "Cells", 0, {}};
    p[2] = {2, "Transparent Cold", FF_TYPE_BOOLEAN, 0, 0.0f, "", 0, 1, "Output", 0, {}};
    p[3] = {3, "Reset", FF_TYPE_EVENT, 0, 0.0f, "", 0, 1, "Output", 0, {}};
    p[4] = {4, "Color B", FF_TYPE_HUE, 0, 0.87f, "", 0, 1, "Colors", 0, {}};
    p[5] = {5, "Color B_saturation", FF_TYPE_SATURATION, 0, 0.69f, "", 0, 1, "Colors", 0, {}};
    p[6] = {6, "Color B_brightness", FF_TYPE_BRIGHTNESS, 0, 1.0f, "", 0, 1, "Colors", 0, {}};
    p[7] = {7, "Color B_alpha", FF_TYPE_ALPHA, 0, 1.0f, "", 0, 1, "Colors", 0, {}};
    // A 2048-element buffer used for the FFT.
    p[8] = {8, "Audio FFT", FF_TYPE_BUFFER, FF_USAGE_FFT, 0.0f, "", 0, 1, "", 2048, {}};
    p[9] = {9, "Count", FF_TYPE_INTEGER, 0, 2.0f, "", 1, 8, "", 0, {}};
    return p;
}

TEST(ParamBinding, ResolvesValuesIntoWhatTheHostSends) {
    const auto params = sampleParams();
    const struct {
        const char* assignment;
        uint32_t index;
        float value;
        bool momentary;
    } cases[] = {
        {"Palette=Iron", 0, 1.0f, false},
        {"palette = rainbow", 0, 2.0f, false},  // names and labels ignore case and spaces
        {"Palette=2", 0, 2.0f, false},          // a choice by its number
        {"Cell Size=20", 1, 20.0f, false},      // real units, not 0..1
        {"Cell Size=3", 1, 3.0f, false},
        {"Cell Size=96", 1, 96.0f, false},
        {"Transparent Cold=on", 2, 1.0f, false},
        {"Transparent Cold=false", 2, 0.0f, false},
        {"Reset=1", 3, 1.0f, true},
        {"Color B_alpha=0.25", 7, 0.25f, false},
        {"Count=5", 9, 5.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::vector<ParamSet> sets = resolveAssignment(params, c.assignment);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].index, c.index);
        EXPECT_FLOAT_EQ(sets[0].value, c.value);
        EXPECT_EQ(sets[0].momentary, c.momentary);
        EXPECT_FALSE(sets[0].isText);
    }
}

TEST(ParamBinding, RejectsBadInputNamingTheValidChoices) {
    const auto params = sampleParams();
    const struct {
        const char* assignment;
        const char* mentions;
    } cases[] = {
        {"Pallete=Iron", "\"Palette\", \"Cell Size\""},
        {"Palette=Copper", "choices: Thermal, Iron, Rainbow"},
        {"Palette=3", "choices: Thermal, Iron, Rainbow"},
        {"Cell Size=200", "3 to 96"},
        {"Cell Size=2.9", "3 to 96"},
        {"Cell Size=big", "not a number"},
        {"Cell Size=nan", "not a number"},
        {"Transparent Cold=maybe", "on/off"},
        {"Color B_saturation=1.5", "0 to 1"},
        {"Color B=#12345", "colour such as #FF8800"},
        {"Audio FFT=1", "--audio"},
        {"Count=2.5", "whole number"},
        {"Palette", "Name=Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        try {
            resolveAssignment(params, c.assignment);
            ADD_FAILURE() << "accepted";
        } catch (const ParamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(ParamBinding, HexColourSetsEveryPartOfTheControl) {
    const auto params = sampleParams();
    std::vector<ParamSet> sets = resolveAssignment(params, "Color B=#FF4FD8");
    // #FF4FD8: max 255 gives brightness 1.0, saturation (255 - 79) / 255 ≈ 0.690, and hue ((79 -
    // 216) / 176) / 6 + 1 ≈ 0.870.
    ASSERT_EQ(sets.size(), 3u);  // no alpha given: alpha is left as it is
    EXPECT_EQ(sets[0].index, 4u);
    EXPECT_NEAR(sets[0].value, 0.870f, 0.001f);
    EXPECT_NEAR(sets[1].value, 0.690f, 0.001f);
    EXPECT_NEAR(sets[2].value, 1.0f, 0.001f);

    // #08103A80: brightness 58 / 255 ≈ 0.227, saturation 50 / 58 ≈ 0.862, hue (4 - 8 / 50) / 6 =
    // 0.64, alpha 128 / 255.
    sets = resolveAssignment(params, "Color B=#08103A80");
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_NEAR(sets[0].value, 0.64f, 0.005f);
    EXPECT_NEAR(sets[1].value, 0.862f, 0.001f);
    EXPECT_NEAR(sets[2].value, 0.227f, 0.001f);
    EXPECT_NEAR(sets[3].value, 128.0f / 255.0f, 0.001f);
    EXPECT_EQ(sets[3].index, 7u);
}

TEST(ParamBinding, TextParametersTakeTheTextVerbatim) {
    std::vector<ParamInfo> params(1);
    params[0] = {0, "Caption", FF_TYPE_TEXT, 0, 0.0f, "hi", 0, 1, "", 0, {}};
    // Everything after the first '=' is kept as is, including further '=' signs and shell
    // characters.
    std::vector<ParamSet> sets = resolveAssignment(params, "Caption=a=b; $(x)");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].isText);
    EXPECT_EQ(sets[0].text, "a=b; $(x)");
}

TEST(ParamBinding, SheetValuesCoverEveryChoiceOrTheListedValues) {
    const auto params = sampleParams();
    // A choice parameter gives one entry per choice, labelled "Name: Choice".
    std::vector<SheetValue> v = sheetValues(params, "Palette");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].label, "Palette: Iron");
    EXPECT_FLOAT_EQ(v[1].sets[0].value, 1.0f);

    v = sheetValues(params, "Transparent Cold");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[1].sets[0].value, 1.0f);

    // Spaces around commas are ignored; each value is labelled with its text.
    v = sheetValues(params, "Cell Size=4, 8,16");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[2].sets[0].value, 16.0f);
    EXPECT_EQ(v[0].label, "Cell Size: 4");

    // A number without a list, a value out of range, and an unknown name are refused.
    EXPECT_THROW(sheetValues(params, "Cell Size"), ParamError);
    EXPECT_THROW(sheetValues(params, "Cell Size=4,400"), ParamError);
    EXPECT_THROW(sheetValues(params, "Nope"), ParamError);
}

TEST(ParamBinding, FindsTheFftBufferAndListsEverything) {
    const auto params = sampleParams();
    const ParamInfo* fft = ffglhost::findFftBuffer(params);
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->index, 8u);
    // The first eight entries hold no buffer.
    EXPECT_EQ(ffglhost::findFftBuffer({params.begin(), params.begin() + 8}), nullptr);

    const std::string listing = describeParams(params);
    for (const char* text :
         {"\"Palette\"", "default \"Thermal\"; choices: Thermal | Iron | Rainbow", "[Colors]",
          "3 to 96, default 14", "2048 elements, FFT spectrum", "\"Color B_alpha\"", "toggle"})
        EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
}

}  // namespace
}  // namespace render
