/*
 * Tests the --background text parsed into a Background and the compositing of premultiplied RGBA
 * images over it. parsed wraps parseBackground in a non-fatal check, so one bad text does not stop
 * the test. Compositing over a solid colour is checked against hand-traced numbers, and the
 * checkerboard is sampled at square corners and interiors.
 */
#include <gtest/gtest.h>

#include "Background.h"
#include "Options.h"

namespace render {
namespace {

// On a refused text the default Background comes back and the failure is recorded.
Background parsed(const std::string& text) {
    Background b;
    EXPECT_TRUE(parseBackground(text, b)) << text;
    return b;
}

TEST(Background, ParsesEveryModeAndRefusesTheRest) {
    EXPECT_EQ(parsed("none").kind, Background::Kind::None);
    // "Checker" passes with a capital, so case is ignored for the mode words.
    EXPECT_EQ(parsed("Checker").kind, Background::Kind::Checker);
    const struct {
        const char* text;
        uint8_t r, g, b;
    } solids[] = {{"black", 0, 0, 0}, {"#FF8000", 255, 128, 0}, {"#0a1B2c", 10, 27, 44}};
    for (const auto& c : solids) {
        Background b = parsed(c.text);
        EXPECT_EQ(b.kind, Background::Kind::Solid) << c.text;
        EXPECT_EQ((std::vector<int>{b.rgb[0], b.rgb[1], b.rgb[2]}), (std::vector<int>{c.r, c.g, c.b}))
            << c.text;
    }
    // Refused: empty text, unknown words, the three-digit form, a non-hex digit, a missing '#',
    // seven digits and a near-miss spelling.
    for (const char* bad : {"", "white", "#FFF", "#GG0000", "FF8000", "#FF80001", "checkers"}) {
        Background b;
        // Pre-set to Checker, so that any write made by a refused parse shows.
        b.kind = Background::Kind::Checker;
        EXPECT_FALSE(parseBackground(bad, b)) << bad;
        EXPECT_EQ(b.kind, Background::Kind::Checker) << "a refused text changed the value: " << bad;
    }
    try {
        // The second argument is the default plugin path; a bad background is reported as a
        // UsageError naming the accepted forms.
        parseOptions({"--background", "grey"}, "/lib/P.so");
        ADD_FAILURE() << "--background grey accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find("'grey' is not none, black, checker or #RRGGBB"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(parseOptions({"--background=#102030"}, "/lib/P.so").background.rgb[2], 0x30);
    // Without --background, the default is inactive.
    EXPECT_FALSE(parseOptions({}, "/lib/P.so").background.active());
}

TEST(Background, CompositesPremultipliedColourOverTheBackgroundOpaquely) {
    // Premultiplied sources: opaque, transparent, half-covered red, and colour above its alpha
    // (additive light), each over a solid #6496C8.
    const struct {
        uint8_t src[4];
        uint8_t want[3];
    } cases[] = {
        {{10, 200, 30, 255}, {10, 200, 30}},
        {{0, 0, 0, 0}, {100, 150, 200}},
        {{128, 0, 0, 128}, {128 + 50, 75, 100}},  // bg * 127/255, rounded
        {{250, 40, 0, 64}, {255, 40 + 112, 150}},
    };
    Background solid;
    ASSERT_TRUE(parseBackground("#6496C8", solid));
    Image src, dst;
    // One row, one pixel per case.
    src.resize(static_cast<int>(std::size(cases)), 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        std::copy_n(cases[i].src, 4, src.pixel(static_cast<int>(i), 0));
    // composite sizes dst to src, which the next check relies on.
    composite(solid, src, dst);
    ASSERT_EQ(dst.width, src.width);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* d = dst.pixel(static_cast<int>(i), 0);
        EXPECT_EQ((std::vector<int>{d[0], d[1], d[2], d[3]}),
                  (std::vector<int>{cases[i].want[0], cases[i].want[1], cases[i].want[2], 255}))
            << "case " << i;
    }

    // The checkerboard starts light at the corner and alternates every checkerSquare pixels both ways.
    src.resize(3 * checkerSquare, 2 * checkerSquare);
    composite(parsed("checker"), src, dst);
    const struct {
        int x, y;
        uint8_t grey;
    } squares[] = {{0, 0, checkerLight},
                   {checkerSquare - 1, checkerSquare - 1, checkerLight},
                   {checkerSquare, 0, checkerDark},
                   {0, checkerSquare, checkerDark},
                   {checkerSquare, checkerSquare, checkerLight},
                   {2 * checkerSquare + 3, checkerSquare + 1, checkerDark}};
    for (const auto& s : squares) {
        const uint8_t* d = dst.pixel(s.x, s.y);
        EXPECT_EQ((std::vector<int>{d[0], d[1], d[2], d[3]}), (std::vector<int>{s.grey, s.grey, s.grey, 255}))
            << s.x << "," << s.y;
    }
}

}  // namespace
}  // namespace render
