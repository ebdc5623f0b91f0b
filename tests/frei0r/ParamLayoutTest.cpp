// FFGL parameters as a frei0r host sees them, and the FFGL values a frei0r value becomes.
#include <FFGL.h>
#include <gtest/gtest.h>

#include "MltMetadata.h"
#include "ParamLayout.h"

namespace {

using frei0r::FfglSet;
using frei0r::Frei0rParam;
using frei0r::Frei0rType;
using frei0r::ParamKind;
using frei0r::ParamValue;

// Builds one FFGL parameter. Unless told otherwise, its default is 0 and its range 0 to 1, which
// the boolean, event, text, buffer and file entries below rely on.
ffglhost::ParamInfo param(uint32_t index, uint32_t type, const char* name, float value = 0.0f,
                          float min = 0.0f, float max = 1.0f) {
    ffglhost::ParamInfo p;
    p.index = index;
    p.type = type;
    p.name = name;
    p.defaultValue = value;
    p.min = min;
    p.max = max;
    return p;
}

// Every kind of FFGL parameter an effect can declare, in an order that puts colours between others.
std::vector<ffglhost::ParamInfo> everyKind() {
    std::vector<ffglhost::ParamInfo> p;
    // The standard range is 3 to 96 with default 14, and the group "Cells" is expected to lead
    // this parameter's explanation.
    p.push_back(param(0, FF_TYPE_STANDARD, "Cell Size", 14.0f, 3.0f, 96.0f));
    p.back().group = "Cells";
    // The range from -10 to 10 spans 20, so the default 3 becomes (3 + 10) / 20 = 0.65 as a frei0r
    // number.
    p.push_back(param(1, FF_TYPE_INTEGER, "Count", 3.0f, -10.0f, 10.0f));
    p.push_back(param(2, FF_TYPE_BOOLEAN, "Transparent Cold", 1.0f));
    p.push_back(param(3, FF_TYPE_EVENT, "Reset"));
    p.push_back(param(4, FF_TYPE_OPTION, "Palette", 20.0f));
    p.back().elements = {
        {"Thermal", 0.0f}, {"Iron", 10.0f}, {"Rainbow", 20.0f}};  // values need not be indices
    // Hue, saturation and brightness in a row, named after the hue, are expected to become the
    // single frei0r colour "Color A"; the alpha after them stays a number of its own.
    p.push_back(param(5, FF_TYPE_HUE, "Color A", 0.0f));
    p.push_back(param(6, FF_TYPE_SATURATION, "Color A_saturation", 1.0f));
    p.push_back(param(7, FF_TYPE_BRIGHTNESS, "Color A_brightness", 1.0f));
    p.push_back(param(8, FF_TYPE_ALPHA, "Color A_alpha", 1.0f));
    p.push_back(param(9, FF_TYPE_TEXT, "Caption"));
    p.back().defaultText = "hello";
    // The buffer gets no frei0r parameter: the expected layout goes from Caption straight to Tint.
    p.push_back(param(10, FF_TYPE_BUFFER, "Audio FFT"));
    // Red, green and blue in a row become the RGB colour "Tint", which is sent to FFGL indices 11,
    // 12 and 13.
    p.push_back(param(11, FF_TYPE_RED, "Tint"));
    p.push_back(param(12, FF_TYPE_GREEN, "Tint_g", 0.5f));
    p.push_back(param(13, FF_TYPE_BLUE, "Tint_b", 1.0f));
    // A saturation with no hue before it is expected to stay a plain number.
    p.push_back(param(14, FF_TYPE_SATURATION, "Lonely Saturation", 0.25f));
    p.push_back(param(15, FF_TYPE_FILE, "Clip"));
    return p;
}

TEST(ParamLayout, EveryFfglKindHasItsFrei0rShape) {
    // Sixteen FFGL parameters give eleven frei0r ones: two groups of three colour channels each
    // merge into one, and the buffer drops out. From index 5 on, frei0r and FFGL indices therefore
    // differ.
    const std::vector<Frei0rParam> layout = frei0r::buildLayout(everyKind());
    const struct {
        const char* name;
        Frei0rType type;
        ParamKind kind;
        std::vector<uint32_t> ffgl;
    } Expected[] = {
        {"Cell Size", Frei0rType::Double, ParamKind::Number, {0}},
        {"Count", Frei0rType::Double, ParamKind::Number, {1}},
        {"Transparent Cold", Frei0rType::Bool, ParamKind::Toggle, {2}},
        {"Reset", Frei0rType::Bool, ParamKind::Event, {3}},
        {"Palette", Frei0rType::Double, ParamKind::Option, {4}},
        {"Color A", Frei0rType::Color, ParamKind::HsbColor, {5, 6, 7}},
        {"Color A_alpha", Frei0rType::Double, ParamKind::Number, {8}},
        {"Caption", Frei0rType::String, ParamKind::Text, {9}},
        {"Tint", Frei0rType::Color, ParamKind::RgbColor, {11, 12, 13}},
        {"Lonely Saturation", Frei0rType::Double, ParamKind::Number, {14}},
        {"Clip", Frei0rType::String, ParamKind::Text, {15}},
    };
    ASSERT_EQ(layout.size(), std::size(Expected));
    for (size_t i = 0; i < layout.size(); ++i) {
        SCOPED_TRACE(Expected[i].name);
        EXPECT_EQ(layout[i].name, Expected[i].name);
        EXPECT_EQ(layout[i].type, Expected[i].type);
        EXPECT_EQ(layout[i].kind, Expected[i].kind);
        EXPECT_EQ(layout[i].ffgl, Expected[i].ffgl);
    }
    // The explanation tells the host that frei0r's 0..1 covers FFGL's 3 to 96, and it lists option
    // labels in element order.
    EXPECT_EQ(layout[0].explanation, "Cells: Cell Size (0..1 spans 3 to 96)");
    EXPECT_EQ(layout[4].explanation, "Palette (Thermal, Iron, Rainbow)");
}

TEST(ParamLayout, DefaultsBecomeFrei0rValues) {
    const std::vector<Frei0rParam> layout = frei0r::buildLayout(everyKind());
    // Defaults are mapped into 0..1 as (value - min) / (max - min), so (14 - 3) / 93 is about
    // 0.118.
    EXPECT_NEAR(layout[0].initial.number, (14.0 - 3.0) / 93.0, 1e-6);
    EXPECT_NEAR(layout[1].initial.number, 13.0 / 20.0, 1e-6);
    EXPECT_EQ(layout[2].initial.number, 1.0);
    EXPECT_EQ(layout[3].initial.number, 0.0);
    // Rainbow is element 2 of 3, and the last of three elements sits at 1.0; the default is found
    // by its value 20, not read as an index.
    EXPECT_EQ(layout[4].initial.number, 1.0);           // the element whose value is the default, Rainbow
    EXPECT_NEAR(layout[5].initial.color.r, 1.0, 1e-9);  // hue 0, full saturation and brightness: red
    EXPECT_NEAR(layout[5].initial.color.g, 0.0, 1e-9);
    // Here layout[6] is Color A_alpha, layout[7] is Caption and layout[8] is Tint, because these
    // indices count frei0r parameters, not FFGL ones.
    EXPECT_EQ(layout[6].initial.number, 1.0);
    EXPECT_EQ(layout[7].initial.text, "hello");
    EXPECT_NEAR(layout[8].initial.color.g, 0.5, 1e-9);
}

// Runs one frei0r value through ffglValues into a fresh list, so each case sees only the sets that
// value makes.
std::vector<FfglSet> setsFor(const Frei0rParam& p, ParamValue value) {
    std::vector<FfglSet> sets;
    frei0r::ffglValues(p, value, sets);
    return sets;
}

TEST(ParamLayout, Frei0rValuesBecomeFfglValues) {
    const std::vector<Frei0rParam> layout = frei0r::buildLayout(everyKind());
    auto number = [](double v) {
        ParamValue value;
        value.number = v;
        return value;
    };
    auto color = [](double r, double g, double b) {
        ParamValue value;
        value.color = {r, g, b};
        return value;
    };
    // Each case names a frei0r parameter by its layout index and lists the (FFGL index, value)
    // pairs expected back, in order. Some traces: standard 1 gives 3 + 1 × 93 = 96; integer 0.53
    // gives -10 + 0.53 × 20 = 0.6, rounded to 1; option 0.3 lands on Iron (value 10), and 0.75
    // already lands on Rainbow; blue's hue is 240 / 360 = 4/6; and (2, -1, -1) is clamped to pure
    // red.
    const struct {
        const char* name;
        size_t param;
        ParamValue value;
        std::vector<FfglSet> sets;
    } Cases[] = {
        {"standard 0 is the minimum", 0, number(0.0), {{0, 3.0f}}},
        {"standard 1 is the maximum", 0, number(1.0), {{0, 96.0f}}},
        {"standard above 1 is clamped", 0, number(7.0), {{0, 96.0f}}},
        {"standard below 0 is clamped", 0, number(-2.0), {{0, 3.0f}}},
        {"integers are rounded", 1, number(0.53), {{1, 1.0f}}},
        {"toggle off at 0.5", 2, number(0.5), {{2, 0.0f}}},
        {"toggle on above 0.5", 2, number(0.51), {{2, 1.0f}}},
        {"event on", 3, number(1.0), {{3, 1.0f}}},
        {"option 0", 4, number(0.0), {{4, 0.0f}}},
        {"option rounds to the nearest element", 4, number(0.3), {{4, 10.0f}}},
        {"option 0.75 is the last", 4, number(0.75), {{4, 20.0f}}},
        {"option above 1 is the last", 4, number(9.0), {{4, 20.0f}}},
        {"red as hue, saturation, brightness", 5, color(1, 0, 0), {{5, 0.0f}, {6, 1.0f}, {7, 1.0f}}},
        {"blue", 5, color(0, 0, 1), {{5, 4.0f / 6.0f}, {6, 1.0f}, {7, 1.0f}}},
        {"grey has no hue", 5, color(0.5, 0.5, 0.5), {{5, 0.0f}, {6, 0.0f}, {7, 0.5f}}},
        {"colours are clamped", 5, color(2, -1, -1), {{5, 0.0f}, {6, 1.0f}, {7, 1.0f}}},
        {"red, green, blue go as they are", 8, color(0.1, 0.2, 0.3), {{11, 0.1f}, {12, 0.2f}, {13, 0.3f}}},
        {"text sends no number", 7, number(1.0), {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FfglSet> sets = setsFor(layout[c.param], c.value);
        // A wrong count stops the case before the loop can read past either list.
        ASSERT_EQ(sets.size(), c.sets.size());
        for (size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i].index, c.sets[i].index);
            // FFGL values are floats, so hue 4/6 and the like are compared within 1e-6 rather than
            // exactly.
            EXPECT_NEAR(sets[i].value, c.sets[i].value, 1e-6);
        }
    }
}

// Every drop-down entry of the MLT metadata reads back, through its leading number, as its own
// element.
TEST(MltMetadata, OptionEntriesChooseTheirElement) {
    // Counts run from a single element up to 99. Element values equal their indices here, so entry
    // k must come back as k.
    for (size_t count : {1u, 2u, 3u, 6u, 8u, 99u}) {
        ffglhost::ParamInfo option = param(0, FF_TYPE_OPTION, "Choice");
        for (size_t k = 0; k < count; ++k) {
            option.elements.push_back({"Label " + std::to_string(k), float(k)});
        }
        const std::vector<std::string> entries = frei0r::mltOptionEntries(option);
        ASSERT_EQ(entries.size(), count);
        for (size_t k = 0; k < count; ++k) {
            // strtod reads only the leading number of the entry and stops at the label after it.
            EXPECT_EQ(frei0r::optionIndex(std::strtod(entries[k].c_str(), nullptr), count), k) << entries[k];
        }
    }
}

}  // namespace
