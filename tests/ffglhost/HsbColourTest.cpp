// Colour conversion between the hue, saturation and brightness parameters of FFGL and the RGB colours
// hosts show.
#include <HsbColour.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ffglhost::Hsb;
using ffglhost::Rgb;

// A tolerance of 1e-12 allows only rounding error in double arithmetic.
void expectRgb(const Rgb& actual, const Rgb& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-12);
    EXPECT_NEAR(actual.g, expected.g, 1e-12);
    EXPECT_NEAR(actual.b, expected.b, 1e-12);
}

TEST(HsbColour, PrimariesAndSecondariesSitAtTheirHues) {
    const struct {
        double hue;
        Rgb rgb;
    } Cases[] = {
        {0.0, {1, 0, 0}},       {1.0 / 6.0, {1, 1, 0}}, {2.0 / 6.0, {0, 1, 0}},
        {3.0 / 6.0, {0, 1, 1}}, {4.0 / 6.0, {0, 0, 1}}, {5.0 / 6.0, {1, 0, 1}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.hue);
        expectRgb(ffglhost::hsbToRgb({c.hue, 1.0, 1.0}), c.rgb);
        const Hsb hsb = ffglhost::rgbToHsb(c.rgb);
        EXPECT_NEAR(hsb.hue, c.hue, 1e-12);
        // Fully saturated, full-brightness colours must give exactly 1, not merely close to it.
        EXPECT_EQ(hsb.saturation, 1.0);
        EXPECT_EQ(hsb.brightness, 1.0);
    }
}

TEST(HsbColour, RoundTripsEveryHue) {
    // Steps of 1/48 land on every sector boundary, one every 8 steps, as well as between them.
    for (double h = 0.0; h < 1.0; h += 1.0 / 48.0) {
        for (double s : {0.25, 1.0}) {
            for (double b : {0.1, 0.75, 1.0}) {
                const Hsb back = ffglhost::rgbToHsb(ffglhost::hsbToRgb({h, s, b}));
                EXPECT_NEAR(back.hue, h, 1e-9) << h << " " << s << " " << b;
                EXPECT_NEAR(back.saturation, s, 1e-9);
                EXPECT_NEAR(back.brightness, b, 1e-9);
            }
        }
    }
}

TEST(HsbColour, HuesAtAndBeyondTheEdgesWrapOntoTheCircle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double hue;
        Rgb rgb;
    } Cases[] = {
        {"1 is red again", 1.0, {1, 0, 0}},
        // Wraps to exactly 1.0, one sector past the last.
        {"a hair below 0", -1e-300, {1, 0, 0}},
        {"below 0", -0.25, {0.5, 0, 1}},
        {"above 1", 1.5, {0, 1, 1}},
        {"not a number", nan, {1, 0, 0}},
        {"infinite", infinity, {1, 0, 0}},
    };
    // Worked example: -0.25 wraps to 0.75, which is 4.5 sectors, halfway from blue to magenta, so
    // red is 0.5. 1.5 wraps to 0.5, which is cyan. NaN and infinity come out red, as hue 0 does.
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        expectRgb(ffglhost::hsbToRgb({c.hue, 1.0, 1.0}), c.rgb);
    }
}

TEST(HsbColour, GreysHaveNoHue) {
    for (double level : {0.0, 1e-9, 0.5, 1.0}) {
        SCOPED_TRACE(level);
        const Hsb hsb = ffglhost::rgbToHsb({level, level, level});
        // A grey gives hue and saturation 0 and brightness equal to its level. 1e-9 checks that a
        // grey this close to black still reads as a grey.
        EXPECT_EQ(hsb.hue, 0.0);
        EXPECT_EQ(hsb.saturation, 0.0);
        EXPECT_EQ(hsb.brightness, level);
        expectRgb(ffglhost::hsbToRgb(hsb), {level, level, level});
    }
}

// Red the largest with blue above green: the raw hue comes out below 0 and must come back onto 0..1.
TEST(HsbColour, RedsLeaningToBlueStayInRange) {
    const Hsb hsb = ffglhost::rgbToHsb({1.0, 0.0, 0.5});
    // 11/12 is the raw -1/12 brought back by one full turn.
    EXPECT_NEAR(hsb.hue, 11.0 / 12.0, 1e-12);
    EXPECT_GE(hsb.hue, 0.0);
    EXPECT_LE(hsb.hue, 1.0);
}

}  // namespace
