// Until the host first asks for a range, Float and Integer numbers travel normalised to 0..1; the
// first range query switches every instance of the library to real units for good. One test in an
// executable of its own, so no earlier range query can have happened in this process.
#include "EntryHarness.h"
#include "TestGlContext.h"

namespace entrytest {
namespace {

TEST(Units, NormalisedUntilTheFirstRangeQuery) {
    ASSERT_TRUE(vexlo::test::makeTestGlContextCurrent());
    ffglhost::PluginLibrary lib;
    ASSERT_TRUE(lib.load(EMBERPLATE_LIBRARY)) << lib.error();
    // Code 5 alone: no range is asked on the way.
    const FFUInt32 gain = indexNamed(lib, "Gain");
    const FFUInt32 cellSize = indexNamed(lib, "Cell Size");
    const FFUInt32 palette = indexNamed(lib, "Palette");
    const FFUInt32 paletteShift = indexNamed(lib, "Palette Shift");
    const FFUInt32 audioFft = indexNamed(lib, "Audio FFT");
    const FFGLViewportStruct vp = viewport();
    FFInstanceID a = lib.instantiate(vp);
    FFInstanceID b = lib.instantiate(vp);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // A range query without a record fails and is no range query: units stay normalised.
    EXPECT_EQ(lib.call(FF_GET_RANGE, static_cast<const void*>(nullptr)).UIntValue, FF_FAIL);

    // The default Cell Size of 14 on 3..96 reads back normalised.
    EXPECT_FLOAT_EQ(lib.getFloat(a, cellSize), (14.0f - 3.0f) / 93.0f);
    const struct {
        FFUInt32 index;
        float sent;
        float readBack;
        const char* shown;  // always in the row's own unit
    } cases[] = {
        {gain, 0.3f, 0.3f, "1.20"},
        // Capped at 1 before mapping: 2.0 is the top of the range, not 2 pixels.
        {cellSize, 2.0f, 1.0f, "96.00"},
        {cellSize, -1.0f, 0.0f, "3.00"},
        {paletteShift, 0.75f, 0.75f, "0.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(lib.setFloat(a, c.index, c.sent), FF_SUCCESS);
        EXPECT_FLOAT_EQ(lib.getFloat(a, c.index), c.readBack);
        EXPECT_EQ(text(lib.display(a, c.index)), c.shown);
    }
    // Kinds without a range are not scaled.
    EXPECT_EQ(lib.setFloat(a, palette, 5.0f), FF_SUCCESS);
    EXPECT_EQ(lib.getFloat(a, palette), 5.0f);

    // The probe library has its own flag; its integer and degenerate-range rows map the same way.
    ffglhost::PluginLibrary probe;
    ASSERT_TRUE(probe.load(PROBE_LIBRARY)) << probe.error();
    FFInstanceID p = probe.instantiate(vp);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(probe.setFloat(p, 0, 0.76f), FF_SUCCESS);  // Count, -10..10: 5.2 rounds to 5
    EXPECT_EQ(text(probe.display(p, 0)), "5");
    EXPECT_FLOAT_EQ(probe.getFloat(p, 0), 0.75f);
    // Fixed, 0.5..0.5: nothing to normalise by, the stored value comes back.
    EXPECT_EQ(probe.getFloat(p, 1), 0.5f);
    EXPECT_EQ(probe.deinstantiate(p), FF_SUCCESS);

    // One range query, for any parameter, switches both existing instances.
    EXPECT_EQ(lib.setFloat(b, gain, 0.5f), FF_SUCCESS);  // stored as 2.0
    RangeStruct r{};
    ASSERT_EQ(lib.range(audioFft, r), FF_SUCCESS);
    EXPECT_FLOAT_EQ(lib.getFloat(a, gain), 1.2f);
    EXPECT_FLOAT_EQ(lib.getFloat(b, gain), 2.0f);
    EXPECT_EQ(lib.setFloat(a, cellSize, 2.0f), FF_SUCCESS);
    EXPECT_EQ(lib.getFloat(a, cellSize), 3.0f);

    EXPECT_EQ(lib.deinstantiate(a), FF_SUCCESS);
    EXPECT_EQ(lib.deinstantiate(b), FF_SUCCESS);
}

}  // namespace
}  // namespace entrytest
