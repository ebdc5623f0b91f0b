/*
 * Tests the reading of the command line into RenderOptions, the UsageError text for each kind of
 * bad argument, and the frame-pattern helpers. parse fixes a recognisable default plugin path, so
 * the result shows whether --plugin was given.
 */
#include <gtest/gtest.h>

#include "FramePattern.h"
#include "Options.h"

namespace render {
namespace {

RenderOptions parse(std::vector<std::string> args) {
    return parseOptions(args, "/lib/Default.so");
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
    // Separate and '=' forms, the short -o and -s, and an input name with a space.
    RenderOptions o = parse({"in put.png",
                             "--plugin=/x/P.so",
                             "-o",
                             "a.mp4",
                             "--output=b_%04d.png",
                             "--set",
                             "Palette=Iron",
                             "-s",
                             "Cell Size=20",
                             "--size",
                             "1920x1080",
                             "--fps=12.5",
                             "--frames",
                             "7",
                             "--time",
                             "3",
                             "--bpm",
                             "128",
                             "--audio",
                             "s.wav",
                             "--sheet",
                             "Palette",
                             "--sheet-y",
                             "Cell Shape",
                             "-q"});
    EXPECT_EQ(o.input, "in put.png");
    EXPECT_EQ(o.plugin, "/x/P.so");
    // Repeated -o/--output and --set/-s collect in the order given.
    EXPECT_EQ(o.outputs, (std::vector<std::string>{"a.mp4", "b_%04d.png"}));
    EXPECT_EQ(o.sets, (std::vector<std::string>{"Palette=Iron", "Cell Size=20"}));
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_DOUBLE_EQ(o.fps, 12.5);
    EXPECT_EQ(o.frames, 7);
    EXPECT_DOUBLE_EQ(o.time, 3.0);
    EXPECT_DOUBLE_EQ(o.bpm, 128.0);
    EXPECT_EQ(o.audio, "s.wav");
    EXPECT_EQ(o.sheetX, "Palette");
    EXPECT_EQ(o.sheetY, "Cell Shape");
    EXPECT_TRUE(o.quiet);
    EXPECT_FALSE(o.realtime);

    RenderOptions d = parse({});
    EXPECT_EQ(d.plugin, "/lib/Default.so");
    EXPECT_TRUE(d.input.empty());
    EXPECT_EQ(d.width, 0);
    // --realtime is accepted with a video output.
    EXPECT_TRUE(parse({"--realtime", "-o", "a.mp4"}).realtime);
}

TEST(Options, BadArgumentsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--size", "0x10"}, "at least 1"},
        {{"--size", "64"}, "WIDTHxHEIGHT"},
        {{"--size", "64x"}, "WIDTHxHEIGHT"},
        {{"--fps", "0"}, "out of range"},
        {{"--fps", "fast"}, "not a number"},
        {{"--fps", "-30"}, "out of range"},
        {{"--fps", "nan"}, "not a number"},
        {{"--fps=inf"}, "not a number"},
        {{"--realtime", "-o", "a.mp4", "-o", "f_%04d.png"}, "--realtime cannot write the numbered frames"},
        {{"--realtime=yes"}, "takes no value"},
        {{"--frames", "0"}, "out of range"},
        {{"--frames", "2.5"}, "whole number"},
        {{"--bpm", "1"}, "out of range"},
        {{"--time", "-1"}, "out of range"},
        {{"--set"}, "needs a value"},
        {{"--quiet=yes"}, "takes no value"},
        {{"--frobnicate"}, "unknown option"},
        {{"a.png", "b.png"}, "only one input"},
        {{"--sheet-y", "Palette"}, "needs --sheet"},
        {{"--frames", "3", "--duration", "2"}, "not both"},
        {{"--audio", "a.wav", "--no-audio"}, "contradict"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.args);
            // The first argument names the failing case.
            ADD_FAILURE() << c.args[0] << " accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// Exactly one integer conversion makes a pattern; %s, two conversions, a lone '%', %n and an
// overlong width do not.
TEST(FramePattern, OnlyOneIntegerConversionCounts) {
    EXPECT_TRUE(isFramePattern("out_%04d.png"));
    EXPECT_TRUE(isFramePattern("dir/%d.png"));
    for (const char* no : {"out.png", "out_%s.png", "%d_%d.png", "100%.png", "%n.png", "%0000000004d.png"})
        EXPECT_FALSE(isFramePattern(no)) << no;
    // The width pads with zeros, e.g. %04d with 7 gives 0007.
    EXPECT_EQ(expandFramePattern("a/%04d.png", 7), "a/0007.png");
    EXPECT_EQ(expandFramePattern("%d", 12), "12");
}

}  // namespace
}  // namespace render
