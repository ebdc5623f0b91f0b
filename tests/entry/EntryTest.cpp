// Emberplate's library driven through plugMain as a host drives it. Tests here may ask for ranges
// (code 41), which switches the library to real units for good; cases that need normalised units
// live in NormalisedUnitsTest.cpp.
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "EntryHarness.h"

namespace entrytest {
namespace {

// Numbers stay normalised until a case asks for real units.
class EmberplateEntry : public EntryTest {
protected:
    // Every fixture starts with the host side in normalised units; useRealUnits below is the only
    // switch, and once flipped it stays for the rest of the process.
    EmberplateEntry() : EntryTest(EMBERPLATE_LIBRARY, ffglhost::Units::Normalised) {}

    // The base setup runs first. If it failed fatally, the name lookups are skipped so they never
    // query a library or instance that is not there.
    void SetUp() override {
        EntryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Found by name, as a host finds them; each colour takes four indices from its hue on.
        heatFrom = parameter("Heat From");
        gain = parameter("Gain");
        cellSize = parameter("Cell Size");
        cellShape = parameter("Cell Shape");
        rise = parameter("Rise");
        palette = parameter("Palette");
        // colorA holds the hue index. Its saturation and brightness indices are looked up by name
        // only in DeclaresTheParameterTable; the alpha index gets a field of its own here.
        colorA = parameter("Color A");
        colorAAlpha = parameter("Color A_alpha");
        colorB = parameter("Color B");
        paletteShift = parameter("Palette Shift");
        glyphs = parameter("Glyphs");
        transparentCold = parameter("Transparent Cold");
        reset = parameter("Reset");
        fxOpacity = parameter("FX Opacity");
        audioFft = parameter("Audio FFT");
    }

    // Asking for the range of parameter 0 is what switches units, and the returned bounds are
    // thrown away. A failing ASSERT here ends only this helper, not the calling test.
    void useRealUnits() const {
        RangeStruct r{};
        ASSERT_EQ(library.range(0, r), FF_SUCCESS);
    }

    // Host indices.
    FFUInt32 heatFrom = 0;
    FFUInt32 gain = 0;
    FFUInt32 cellSize = 0;
    FFUInt32 cellShape = 0;
    FFUInt32 rise = 0;
    FFUInt32 palette = 0;
    FFUInt32 colorA = 0;
    FFUInt32 colorAAlpha = 0;
    FFUInt32 colorB = 0;
    FFUInt32 paletteShift = 0;
    FFUInt32 glyphs = 0;
    FFUInt32 transparentCold = 0;
    FFUInt32 reset = 0;
    FFUInt32 fxOpacity = 0;
    FFUInt32 audioFft = 0;
};

TEST_F(EmberplateEntry, IdentityRecords) {
    const PluginInfoStruct* info = library.getInfo();
    ASSERT_NE(info, nullptr);
    // The ID is read as exactly four bytes, because the record holds no terminator for it.
    EXPECT_EQ(std::string(info->PluginUniqueID, 4), "Xr2M");
    // The name fills its field exactly: no terminator inside the 16 bytes.
    EXPECT_EQ(std::string(info->PluginName, 16), "Vexlo Emberplate");
    EXPECT_EQ(info->APIMajorVersion, 2u);
    EXPECT_EQ(info->APIMinorVersion, 1u);
    EXPECT_EQ(info->PluginType, FFUInt32(FF_EFFECT));

    const PluginExtendedInfoStruct* extended = library.getExtendedInfo();
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->PluginMajorVersion, 1u);
    EXPECT_EQ(extended->PluginMinorVersion, 0u);
    // EXPECT_STREQ needs a terminator, so Description and About must be NUL-terminated in the
    // record, unlike the name fields.
    EXPECT_STREQ(extended->Description,
                 "Thermal camera made of cells: warm parts glow, heat rises like flames, cold parts become a "
                 "grid of dots. https://vexlo.example");
    EXPECT_STREQ(extended->About, "Vexlo - https://vexlo.example");
    // An empty extended-data block is declared as size 0 with a null pointer.
    EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
    EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
}

// Each code is tried once at plugin level and once on the fixture's instance. Neither path may
// answer it.
TEST_F(EmberplateEntry, UnlistedCodesFail) {
    // 1 must fail: it is how FFGL 1.x hosts learn to reject a 2.x plugin.
    const FFUInt32 codes[] = {1,  3,  11, 12, 14, 24,  25,         26,        27,
                              28, 29, 30, 52, 53, 100, 0x7FFFFFFF, 0xFFFFFFFF};
    for (FFUInt32 code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(bitsOf(library.call(code, FFUInt32(0))), FailPointer);
        EXPECT_EQ(bitsOf(library.call(code, FFUInt32(0), instance)), FailPointer);
    }
}

// Each row names a code, its input, whether the fixture's instance is passed, and the full 64-bit
// answer. Failures are compared as FailPointer, and successes as small integers such as 1.
TEST_F(EmberplateEntry, PluginLevelAnswers) {
    const struct {
        const char* what;
        FFUInt32 code;
        FFUInt32 input;
        bool withInstance;
        uint64_t answer;
    } cases[] = {
        {"cap set time", FF_GET_PLUGIN_CAPS, FF_CAP_SET_TIME, false, 1},
        {"cap minimum inputs", FF_GET_PLUGIN_CAPS, FF_CAP_MINIMUM_INPUT_FRAMES, false, 1},
        {"cap maximum inputs", FF_GET_PLUGIN_CAPS, FF_CAP_MAXIMUM_INPUT_FRAMES, false, 1},
        {"cap top-left orientation", FF_GET_PLUGIN_CAPS, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, false, 0},
        {"cap retired processopengl", FF_GET_PLUGIN_CAPS, 4, false, 0},
        {"cap unknown", FF_GET_PLUGIN_CAPS, 1234, false, 0},
        {"short name", FF_GET_PLUGIN_SHORT_NAME, 0, false, 0},
        {"separators", FF_GET_NUM_ELEMENT_SEPARATORS, palette, false, 0},
        {"enable cap 16", FF_ENABLE_PLUGIN_CAP, 16, true, FailPointer},
        {"enable cap 5", FF_ENABLE_PLUGIN_CAP, 5, true, FailPointer},
        {"file extensions", FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, gain, false, 0},
        {"input 0 in use", FF_GET_INPUT_STATUS, 0, true, 1},
        {"input 1 not there", FF_GET_INPUT_STATUS, 1, true, FailPointer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows without withInstance pass a null instance. This proves, for example, that the
        // capability queries answer with no instance at all.
        EXPECT_EQ(bitsOf(library.call(c.code, c.input, c.withInstance ? instance : nullptr)), c.answer);
    }

    // The separator index query has nothing to answer.
    GetSeparatorElementIndexStruct separator{palette, 0};
    // This query fails with FailPointer. The file-extension query on the next lines instead
    // answers a null pointer, so the two are checked differently.
    EXPECT_EQ(bitsOf(library.call(FF_GET_SEPARATOR_ELEMENT_INDEX, &separator)), FailPointer);
    GetFileParameterExtensionStruct extension{gain, 0};
    EXPECT_EQ(library.call(FF_GET_FILE_PARAMETER_EXTENSION, &extension).PointerValue, nullptr);

    // No thumbnail: the host's size fields are cleared so it reads no pixels.
    GetThumbnailStruct thumbnail{7, 9, nullptr};
    // The record goes in with a width of 7 and a height of 9, so the zero checks below can only
    // pass if the library cleared them.
    EXPECT_EQ(bitsOf(library.call(FF_GET_THUMBNAIL, &thumbnail)), FailPointer);
    EXPECT_EQ(thumbnail.width, 0u);
    EXPECT_EQ(thumbnail.height, 0u);
}

TEST_F(EmberplateEntry, DeclaresTheParameterTable) {
    // NaN marks a default that the row loop must not compare. The colour defaults are checked with
    // a tolerance in the colours table further down.
    const float a = std::numeric_limits<float>::quiet_NaN();  // colour defaults: checked below
    const struct {
        const char* name;
        FFUInt32 type;
        float defaultValue;
        float min;
        float max;
        const char* group;
        FFUInt32 elements;
    } rows[] = {
        {"Heat From", FF_TYPE_OPTION, 0, 0, 1, "Heat", 6},
        {"Gain", FF_TYPE_STANDARD, 1.2f, 0, 4, "Heat", 0},
        {"Low", FF_TYPE_STANDARD, 0.12f, 0, 1, "Heat", 0},
        {"High", FF_TYPE_STANDARD, 0.85f, 0, 1, "Heat", 0},
        {"Cell Size", FF_TYPE_STANDARD, 14, 3, 96, "Cells", 0},
        {"Cell Gap", FF_TYPE_STANDARD, 0.08f, 0, 0.5f, "Cells", 0},
        {"Cell Shape", FF_TYPE_OPTION, 0, 0, 1, "Cells", 3},
        {"Smooth", FF_TYPE_STANDARD, 0, 0, 1, "Cells", 0},
        {"Rise", FF_TYPE_STANDARD, 0.6f, 0, 2, "Flames", 0},
        {"Decay", FF_TYPE_STANDARD, 0.15f, 0, 1, "Flames", 0},
        {"Turbulence", FF_TYPE_STANDARD, 0.5f, 0, 1, "Flames", 0},
        {"Spread", FF_TYPE_STANDARD, 0.25f, 0, 1, "Flames", 0},
        {"Palette", FF_TYPE_OPTION, 0, 0, 1, "Colors", 8},
        {"Color A", FF_TYPE_HUE, a, 0, 1, "Colors", 0},
        {"Color A_saturation", FF_TYPE_SATURATION, a, 0, 1, "Colors", 0},
        {"Color A_brightness", FF_TYPE_BRIGHTNESS, a, 0, 1, "Colors", 0},
        {"Color A_alpha", FF_TYPE_ALPHA, 1, 0, 1, "Colors", 0},
        {"Color B", FF_TYPE_HUE, a, 0, 1, "Colors", 0},
        {"Color B_saturation", FF_TYPE_SATURATION, a, 0, 1, "Colors", 0},
        {"Color B_brightness", FF_TYPE_BRIGHTNESS, a, 0, 1, "Colors", 0},
        {"Color B_alpha", FF_TYPE_ALPHA, 1, 0, 1, "Colors", 0},
        {"Palette Shift", FF_TYPE_STANDARD, 0, -1, 1, "Colors", 0},
        {"Palette Cycle", FF_TYPE_STANDARD, 0, -2, 2, "Colors", 0},
        {"Glyphs", FF_TYPE_OPTION, 0, 0, 1, "Glyphs", 4},
        {"Glyph Level", FF_TYPE_STANDARD, 0.72f, 0, 1, "Glyphs", 0},
        {"Glyph Darkness", FF_TYPE_STANDARD, 0.75f, 0, 1, "Glyphs", 0},
        {"Background Dots", FF_TYPE_STANDARD, 0.5f, 0, 1, "Glyphs", 0},
        {"Dot Level", FF_TYPE_STANDARD, 0.1f, 0, 1, "Glyphs", 0},
        {"Audio Heat", FF_TYPE_STANDARD, 0, 0, 2, "Output", 0},
        {"Source Mix", FF_TYPE_STANDARD, 0, 0, 1, "Output", 0},
        {"Transparent Cold", FF_TYPE_BOOLEAN, 0, 0, 1, "Output", 0},
        {"Reset", FF_TYPE_EVENT, 0, 0, 1, "Output", 0},
        {"FX Opacity", FF_TYPE_STANDARD, 1, 0, 1, "Output", 0},
        {"Audio FFT", FF_TYPE_BUFFER, 0, 0, 1, "", 2048},
    };
    // Row i must describe host index i. Adding or reordering a parameter means editing this table
    // in the same order.
    ASSERT_EQ(library.numParameters(), FFUInt32(std::size(rows)));
    for (FFUInt32 i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text(library.parameterName(i)), row.name);
        EXPECT_EQ(library.parameterType(i), row.type);
        // Only the Audio FFT buffer reports FFT usage; every other row reports standard usage.
        EXPECT_EQ(library.usage(i), i == audioFft ? FFUInt32(FF_USAGE_FFT) : FFUInt32(FF_USAGE_STANDARD));
        if (!std::isnan(row.defaultValue)) {
            // Defaults travel in the row's own unit, never squeezed into 0..1.
            EXPECT_EQ(library.defaultFloat(i), row.defaultValue);
        }
        // The record is preset to -7 on both fields, so a range call that wrote neither min nor
        // max would fail the comparisons.
        RangeStruct r{-7, -7};
        EXPECT_EQ(library.range(i, r), FF_SUCCESS);
        EXPECT_EQ(r.min, row.min);
        EXPECT_EQ(r.max, row.max);
        char group[32] = {};
        // The limit passed is 31, one less than the buffer. The zero-filled last byte then serves
        // as the terminator, because group copies do not write one.
        EXPECT_EQ(library.group(i, group, sizeof group - 1), FF_SUCCESS);
        EXPECT_STREQ(group, row.group);
        // Element counts are checked only for option and buffer rows, such as 8 for Palette and
        // 2048 for Audio FFT. The prototype (null instance) and a live instance must agree.
        if (row.type == FF_TYPE_OPTION || row.type == FF_TYPE_BUFFER) {
            EXPECT_EQ(library.numElements(nullptr, i), row.elements);
            EXPECT_EQ(library.numElements(instance, i), row.elements);
        }
        EXPECT_EQ(library.visibility(nullptr, i), 1u);
        EXPECT_EQ(library.visibility(instance, i), 1u);
    }

    // Labels are listed in element order. Each element's value is its position as a float, so
    // "Iron" on Palette is 1.0.
    const struct {
        FFUInt32 index;
        std::vector<std::string> labels;
    } options[] = {
        {heatFrom, {"Warm Colors", "Brightness", "Dark Areas", "Motion", "Red", "Saturation"}},
        {cellShape, {"Square", "Round", "Diamond"}},
        {palette, {"Thermal", "Iron", "Rainbow", "Arctic", "Toxic", "Night Vision", "Mono", "Custom"}},
        {glyphs, {"Arrows", "Hatch", "Cross", "None"}},
    };
    for (const auto& o : options) {
        for (FFUInt32 k = 0; k < o.labels.size(); ++k) {
            SCOPED_TRACE(o.labels[k]);
            EXPECT_EQ(text(library.elementName(nullptr, o.index, k)), o.labels[k]);
            EXPECT_EQ(text(library.elementName(instance, o.index, k)), o.labels[k]);
            // Element values are checked on the prototype only; element names are checked on both.
            EXPECT_EQ(library.elementValue(nullptr, o.index, k), float(k));
        }
    }

    const struct {
        const char* name;
        float value;
    } colours[] = {
        {"Color A", 0.64f},     {"Color A_saturation", 0.862069f}, {"Color A_brightness", 0.227451f},
        {"Color B", 0.870265f}, {"Color B_saturation", 0.690196f}, {"Color B_brightness", 1.0f},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        // Colour defaults are compared within 1e-5, both as declared and as a fresh instance holds
        // them. For example, Color A's hue must read 0.64.
        EXPECT_NEAR(library.defaultFloat(parameter(c.name)), c.value, 1e-5);
        EXPECT_NEAR(library.getFloat(instance, parameter(c.name)), c.value, 1e-5);
    }
}

TEST_F(EmberplateEntry, IndicesWithoutParameter) {
    // EmberplateParameterCount is the first index past the table, and 0xFFFFFFFF is the largest
    // index a host can send.
    for (FFUInt32 index : {EmberplateParameterCount, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(library.parameterName(index), nullptr);
        EXPECT_EQ(bitsOf(library.call(FF_GET_PARAMETER_DEFAULT, index)), FailPointer);
        EXPECT_EQ(library.parameterType(index), FF_FAIL);
        EXPECT_EQ(library.usage(index), FF_FAIL);
        EXPECT_EQ(library.numElements(nullptr, index), FF_FAIL);
        EXPECT_EQ(library.numElements(instance, index), FF_FAIL);
        EXPECT_EQ(library.visibility(nullptr, index), FF_FAIL);
        EXPECT_EQ(library.visibility(instance, index), FF_FAIL);
        RangeStruct r{-7, -7};
        // Out-of-range indices still get a successful range query, answered with 0..1. The integer
        // queries above fail instead.
        EXPECT_EQ(library.range(index, r), FF_SUCCESS);
        EXPECT_EQ(r.min, 0.0f);
        EXPECT_EQ(r.max, 1.0f);
        // The buffer is pre-filled with '#' and the limit is 7. Any byte the group call wrote
        // would show in the string comparison, yet the call still reports success.
        char group[8] = {'#', '#', '#', '#', '#', '#', '#', '\0'};
        EXPECT_EQ(library.group(index, group, 7), FF_SUCCESS);
        EXPECT_STREQ(group, "#######");
        EXPECT_EQ(library.setFloat(instance, index, 0.5f), FF_FAIL);
        // Reading a missing parameter answers 0, and its display text is empty rather than a
        // failure.
        EXPECT_EQ(library.getFloat(instance, index), 0.0f);
        EXPECT_EQ(text(library.display(instance, index)), "");
        EXPECT_EQ(library.elementName(instance, index, 0), nullptr);
        EXPECT_TRUE(std::isnan(library.elementValue(instance, index, 0)));
        EXPECT_EQ(library.setElement(instance, index, 0, 1.0f), FF_FAIL);
    }
    // Element indices past the end of an existing parameter.
    EXPECT_EQ(library.elementName(nullptr, palette, 8), nullptr);
    EXPECT_TRUE(std::isnan(library.elementValue(nullptr, palette, 8)));
    // Audio FFT has 2048 elements, so 2048 is one past the last valid element. 0xFFFFFFFF checks
    // that the bound test does not wrap.
    EXPECT_EQ(library.setElement(instance, audioFft, 2048, 1.0f), FF_FAIL);
    EXPECT_EQ(library.setElement(instance, audioFft, 0xFFFFFFFF, 1.0f), FF_FAIL);
}

// Every record below is well-formed, so each failure can only come from the missing instance.
TEST_F(EmberplateEntry, CodesThatNeedAnInstanceFailWithoutOne) {
    SetParameterStruct set{gain, ffglFloatToMixed(0.5f)};
    SetParameterElementValueStruct element{audioFft, 0, ffglFloatToMixed(0.5f)};
    const double time = 1.0;
    FFGLViewportStruct vp = viewport();
    SetBeatinfoStruct beat{120.0f, 0.5f};
    SetHostinfoStruct hostInfo{"Host", "1.0"};
    GetParamEventsStruct events{0, nullptr};
    char buffer[8] = {};
    // The display-name record may write up to 7 of the buffer's 8 bytes; the last byte stays as
    // the terminator.
    GetStringStruct name{gain, {buffer, 7}};
    ProcessOpenGLStruct frame{};
    const struct {
        FFUInt32 code;
        FFMixed input;
    } cases[] = {
        {FF_GET_PARAMETER_DISPLAY, ffglUIntToMixed(gain)},
        {FF_SET_PARAMETER, ffglPointerToMixed(&set)},
        {FF_GET_PARAMETER, ffglUIntToMixed(gain)},
        {FF_GET_INPUT_STATUS, ffglUIntToMixed(0)},
        {FF_PROCESS_OPENGL, ffglPointerToMixed(&frame)},
        {FF_DEINSTANTIATE_GL, ffglUIntToMixed(0)},
        {FF_SET_TIME, ffglPointerToMixed(&time)},
        {FF_CONNECT, ffglUIntToMixed(0)},
        {FF_DISCONNECT, ffglUIntToMixed(0)},
        {FF_RESIZE, ffglPointerToMixed(&vp)},
        {FF_SET_PARAMETER_ELEMENT_VALUE, ffglPointerToMixed(&element)},
        {FF_SET_BEATINFO, ffglPointerToMixed(&beat)},
        {FF_SET_HOSTINFO, ffglPointerToMixed(&hostInfo)},
        {FF_SET_SAMPLERATE, ffglUIntToMixed(48000)},
        {FF_GET_PARAMETER_EVENTS, ffglPointerToMixed(&events)},
        {FF_ENABLE_PLUGIN_CAP, ffglUIntToMixed(16)},
        {FF_GET_PARAM_DISPLAY_NAME, ffglPointerToMixed(&name)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Display answers a pointer; its failure is FF_FAIL widened, like every other code here.
        EXPECT_EQ(bitsOf(library.call(c.code, c.input, nullptr)), FailPointer);
    }
    // The buffer is still empty, so the display-name code wrote nothing when it had no instance.
    EXPECT_STREQ(buffer, "");
}

TEST_F(EmberplateEntry, NullRecordsFail) {
    // Each of these codes reads a record through its input pointer. A null pointer must fail even
    // though a live instance is given.
    const FFUInt32 withInstance[] = {
        FF_SET_PARAMETER,
        FF_PROCESS_OPENGL,
        FF_SET_TIME,
        FF_RESIZE,
        FF_SET_PARAMETER_ELEMENT_VALUE,
        FF_SET_BEATINFO,
        FF_SET_HOSTINFO,
        FF_GET_PARAMETER_EVENTS,
        FF_GET_PARAM_DISPLAY_NAME,
        FF_GET_PARAM_GROUP,
        FF_GET_PARAMETER_ELEMENT_VALUE,
        FF_GET_THUMBNAIL,
        FF_GET_RANGE,
    };
    for (FFUInt32 code : withInstance) {
        SCOPED_TRACE(code);
        EXPECT_EQ(bitsOf(library.call(code, static_cast<const void*>(nullptr), instance)), FailPointer);
    }
    // Instantiation without a viewport record fails at plugin level and creates nothing.
    EXPECT_EQ(bitsOf(library.call(FF_INSTANTIATE_GL, static_cast<const void*>(nullptr))), FailPointer);
    // Queries that answer a pointer fail with a null pointer, not with FailPointer.
    EXPECT_EQ(
        library.call(FF_GET_PARAMETER_ELEMENT_NAME, static_cast<const void*>(nullptr), instance).PointerValue,
        nullptr);
    EXPECT_EQ(library.call(FF_GET_FILE_PARAMETER_EXTENSION, static_cast<const void*>(nullptr)).PointerValue,
              nullptr);

    // String records without room, or without a buffer, are refused.
    char buffer[4] = {'#', '#', '#', '\0'};
    // A limit of 0 and a null buffer each fail. The buffer then still reads "###", so neither call
    // touched it.
    EXPECT_EQ(library.group(gain, buffer, 0), FF_FAIL);
    EXPECT_EQ(library.group(gain, nullptr, 16), FF_FAIL);
    EXPECT_EQ(library.displayName(instance, gain, buffer, 0), FF_FAIL);
    EXPECT_EQ(library.displayName(instance, gain, nullptr, 16), FF_FAIL);
    EXPECT_STREQ(buffer, "###");
    // The instance survived all of it.
    EXPECT_EQ(library.setFloat(instance, palette, 3.0f), FF_SUCCESS);
    // Palette is an option, so setting 3.0 displays as the whole number "3".
    EXPECT_EQ(display(palette), "3");
}

TEST_F(EmberplateEntry, StringCopiesStopAtTheirLimitWithoutTerminator) {
    const struct {
        FFUInt32 index;
        FFUInt32 maxToWrite;
        // Each buffer holds ten '#' characters and a terminator. A copy shows as the prefix it
        // overwrote, and any bytes after it remain '#'.
        const char* expected;  // buffer contents, starting from all '#'
    } cases[] = {
        {rise, 3, "Fla#######"},      {rise, 6, "Flames####"},     {rise, 9, "Flames####"},
        {fxOpacity, 1, "O#########"}, {audioFft, 9, "##########"},  // no group: nothing copied, still success
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[11];
        std::memset(buffer, '#', 10);
        buffer[10] = '\0';
        EXPECT_EQ(library.group(c.index, buffer, c.maxToWrite), FF_SUCCESS);
        EXPECT_STREQ(buffer, c.expected);
    }
    // Display names are always empty: the host shows the real names.
    char buffer[5] = {'#', '#', '#', '#', '\0'};
    // The call succeeds but writes nothing, so all four '#' bytes remain.
    EXPECT_EQ(library.displayName(instance, gain, buffer, 4), FF_SUCCESS);
    EXPECT_STREQ(buffer, "####");
}

TEST_F(EmberplateEntry, RealUnitsAfterARangeQuery) {
    useRealUnits();
    // Each entry gives an index, the value sent, the value stored and the display text. Gain 7 is
    // clamped to its maximum of 4 ("4.00"), Cell Size 2 rises to its minimum of 3, and Palette
    // Shift -5 becomes -1.
    expectStored({
        {gain, 0.3f, 0.3f, "0.30"},
        {gain, 7.0f, 4.0f, "4.00"},
        {gain, -1.0f, 0.0f, "0.00"},
        {cellSize, 2.0f, 3.0f, "3.00"},
        {cellSize, 14.0f, 14.0f, "14.00"},
        {paletteShift, -5.0f, -1.0f, "-1.00"},
        {paletteShift, -0.25f, -0.25f, "-0.25"},
    });

    // Every ranged parameter holds its declared bounds, whatever arrives.
    for (FFUInt32 i = 0; i < EmberplateParameterCount; ++i) {
        // Only standard (ranged) parameters are probed; options, colours and the other types have
        // their own cases.
        if (library.parameterType(i) != FF_TYPE_STANDARD) {
            continue;
        }
        SCOPED_TRACE(text(library.parameterName(i)));
        RangeStruct r{};
        ASSERT_EQ(library.range(i, r), FF_SUCCESS);
        // Each pair is the value sent and the value expected back. Values beyond the bounds,
        // including the largest and lowest floats, must land exactly on r.min or r.max. The last
        // probe restores the default.
        const float probes[][2] = {{r.min, r.min},
                                   {r.max, r.max},
                                   {r.max + 100.0f, r.max},
                                   {r.min - 100.0f, r.min},
                                   {std::numeric_limits<float>::max(), r.max},
                                   {std::numeric_limits<float>::lowest(), r.min},
                                   {library.defaultFloat(i), library.defaultFloat(i)}};
        for (const auto& p : probes) {
            EXPECT_EQ(library.setFloat(instance, i, p[0]), FF_SUCCESS);
            EXPECT_EQ(library.getFloat(instance, i), p[1]);
        }
    }
}

TEST_F(EmberplateEntry, ValuesOfOptionsTogglesColoursAndEvents) {
    // These cases run in normalised units, because this test never calls useRealUnits.
    expectStored({
        {palette, 1.49f, 1.0f, "1"},
        {palette, 1.5f, 2.0f, "2"},
        {palette, -3.0f, 0.0f, "0"},
        // No upper bound: a host's index past the labels is kept as sent.
        {palette, 17.0f, 17.0f, "17"},
        {palette, 3e9f, 3e9f, "2147483647"},
        {transparentCold, 0.5f, 0.0f, "0"},
        {transparentCold, 0.51f, 1.0f, "1"},
        {colorA, 1.5f, 1.0f, "1.00"},
        {colorA, -0.2f, 0.0f, "0.00"},
        {colorAAlpha, 0.25f, 0.25f, "0.25"},
        {reset, 0.3f, 0.3f, "0"},
        {reset, 7.0f, 7.0f, "7"},
    });
}

TEST_F(EmberplateEntry, FreshInstanceShowsTheTableDefaults) {
    const struct {
        FFUInt32 index;
        const char* shown;
    } cases[] = {
        {cellSize, "14.00"},   {gain, "1.20"},   {palette, "0"},      {colorA, "0.64"},
        {colorAAlpha, "1.00"}, {colorB, "0.87"}, {fxOpacity, "1.00"}, {transparentCold, "0"},
        {reset, "0"},          {audioFft, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Standard and colour parameters show two decimals, while options, toggles and events show
        // whole numbers. The audio buffer shows nothing.
        EXPECT_EQ(display(c.index), c.shown);
    }
}

TEST_F(EmberplateEntry, NonFiniteNumbersAreRefusedAndChangeNothing) {
    useRealUnits();
    // One parameter of each kind is covered: standard, ranged standard, option, hue, toggle and
    // event.
    const FFUInt32 indices[] = {gain, cellSize, palette, colorA, transparentCold, reset};
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (FFUInt32 index : indices) {
        SCOPED_TRACE(index);
        // The value is read before any refusal, so each of NaN, +inf and -inf must fail and leave
        // exactly that value in place.
        const float before = library.getFloat(instance, index);
        for (float x : bad) {
            EXPECT_EQ(library.setFloat(instance, index, x), FF_FAIL);
            EXPECT_EQ(library.getFloat(instance, index), before);
        }
    }
}

TEST_F(EmberplateEntry, AudioBufferTakesElementsAndDropsNumbers) {
    EXPECT_EQ(library.setFloat(instance, audioFft, 0.7f), FF_SUCCESS);
    // Whole-value sets on the buffer succeed even for NaN, but are dropped: getFloat stays 0 and
    // the display stays empty.
    EXPECT_EQ(library.setFloat(instance, audioFft, std::numeric_limits<float>::quiet_NaN()), FF_SUCCESS);
    EXPECT_EQ(library.getFloat(instance, audioFft), 0.0f);
    EXPECT_EQ(display(audioFft), "");

    EXPECT_EQ(library.setElement(instance, audioFft, 5, 0.25f), FF_SUCCESS);
    // Element values are stored as sent, with no clamping, so -3 comes back unchanged at the last
    // element, 2047.
    EXPECT_EQ(library.setElement(instance, audioFft, 2047, -3.0f), FF_SUCCESS);
    EXPECT_EQ(library.elementValue(instance, audioFft, 5), 0.25f);
    EXPECT_EQ(library.elementValue(instance, audioFft, 2047), -3.0f);
    // The prototype and other instances keep their own elements.
    EXPECT_EQ(library.elementValue(nullptr, audioFft, 5), 0.0f);
    const FFGLViewportStruct vp = viewport();
    FFInstanceID other = library.instantiate(vp);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(library.elementValue(other, audioFft, 5), 0.0f);
    // The extra instance is removed here, so the fixture's teardown sees only its own instance.
    EXPECT_EQ(library.deinstantiate(other), FF_SUCCESS);
}

TEST_F(EmberplateEntry, FloatsTravelAsBitsInTheLowHalf) {
    useRealUnits();
    // A host may leave garbage in the upper half of the value; only the low 32 bits count.
    SetParameterStruct set{gain, {}};
    // The upper 32 bits are junk and the lower 32 are the IEEE-754 pattern of 0.5f. The call must
    // store exactly 0.5.
    const uint64_t bits = 0xDEADBEEF00000000ull | 0x3F000000ull;  // 0.5f
    std::memcpy(&set.NewParameterValue, &bits, sizeof bits);
    EXPECT_EQ(library.call(FF_SET_PARAMETER, &set, instance).UIntValue, FF_SUCCESS);
    // Answers carry the bits with the upper half zero.
    EXPECT_EQ(bitsOf(library.call(FF_GET_PARAMETER, FFUInt32(gain), instance)), 0x3F000000ull);
    // FX Opacity defaults to 1, and 0x3F800000 is the IEEE-754 pattern of 1.0f, with the upper
    // half zero.
    EXPECT_EQ(bitsOf(library.call(FF_GET_PARAMETER_DEFAULT, FFUInt32(fxOpacity))), 0x3F800000ull);
    // The parameter count is answered as a plain integer, not as float bits.
    EXPECT_EQ(bitsOf(library.call(FF_GET_NUM_PARAMETERS, FFUInt32(0))), uint64_t(EmberplateParameterCount));
}

TEST_F(EmberplateEntry, InstancesKeepTheirOwnValues) {
    useRealUnits();
    const FFGLViewportStruct vp = viewport();
    FFInstanceID other = library.instantiate(vp);
    ASSERT_NE(other, nullptr);
    // The second instance must get its own ID, not the fixture's.
    EXPECT_NE(other, instance);
    EXPECT_EQ(library.setFloat(instance, gain, 3.0f), FF_SUCCESS);
    EXPECT_EQ(library.setFloat(other, gain, 0.5f), FF_SUCCESS);
    EXPECT_EQ(library.getFloat(instance, gain), 3.0f);
    EXPECT_EQ(library.getFloat(other, gain), 0.5f);
    EXPECT_EQ(library.deinstantiate(other), FF_SUCCESS);
    // Removing the other instance leaves this one's value of 3.0 untouched.
    EXPECT_EQ(library.getFloat(instance, gain), 3.0f);
}

TEST_F(EmberplateEntry, InstanceCodes) {
    // These values feed calls that are made inside the cases initializer.
    const double time = 12.5;
    const FFGLViewportStruct resized{0, 0, 320, 200};
    // numEvents starts at 5, so the later check for 0 proves the events call wrote the count.
    GetParamEventsStruct events{5, nullptr};
    const struct {
        const char* what;
        FFResult result;
    } cases[] = {
        {"set time", library.setTime(instance, &time)},
        {"connect", library.connect(instance)},
        {"connect again", library.connect(instance)},
        {"disconnect", library.disconnect(instance)},
        {"resize", library.resize(instance, resized)},
        {"beat", library.setBeatInfo(instance, 128.0f, 0.25f)},
        {"beat not finite", library.setBeatInfo(instance, std::numeric_limits<float>::infinity(), 0.25f)},
        {"host info", library.setHostInfo(instance, "Host", "7.4")},
        {"host info without texts", library.setHostInfo(instance, nullptr, nullptr)},
        {"sample rate", library.setSampleRate(instance, 48000)},
        {"events", library.events(instance, &events)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, FF_SUCCESS);
    }
    // No parameter ever raises an event.
    EXPECT_EQ(events.numEvents, 0u);
    // A frame call without a frame record fails, but it runs last so it cannot affect the results
    // above.
    EXPECT_EQ(library.processFrame(instance, nullptr), FF_FAIL);
}

TEST_F(EmberplateEntry, DeinitialiseLeavesInstancesAndRecreatesThePrototype) {
    // Deinitialising twice and initialising twice all succeed. The fixture's instance must still
    // take and show values afterwards.
    EXPECT_EQ(library.deinitialise(), FF_SUCCESS);
    // Queries after de-initialisation bring the prototype back on demand.
    EXPECT_EQ(library.numParameters(), EmberplateParameterCount);
    EXPECT_EQ(library.deinitialise(), FF_SUCCESS);
    EXPECT_EQ(library.initialise(), FF_SUCCESS);
    EXPECT_EQ(library.initialise(), FF_SUCCESS);
    EXPECT_EQ(library.setFloat(instance, palette, 2.0f), FF_SUCCESS);
    EXPECT_EQ(display(palette), "2");
}

}  // namespace
}  // namespace entrytest
