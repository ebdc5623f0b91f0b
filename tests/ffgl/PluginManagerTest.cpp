/*
 * Exercises CFFGLPlugin's parameter model and host-facing state without any GL drawing. A subclass
 * declares one parameter of each kind in its constructor, and the tests read those declarations
 * back through the getters. Other tests check the fallback answers for undeclared indices and that
 * element values can be written only within a parameter's element count. The last test checks the
 * defaults and setters of a plain CFFGLPlugin that declares no parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "CFFGLPlugin.h"

namespace {

// Declares one parameter of every declaration kind, in index order.
class Declared : public CFFGLPlugin {
public:
    // Each Set call names its own index, 0 to 5, which gives GetNumParams six.
    Declared() {
        SetParamInfo(0, "Level", FF_TYPE_STANDARD, 30.0f);
        SetParamRange(0, 1.0f, 60.0f);
        SetParamGroup(0, "Main");
        // The bool default true reads back as 1.0.
        SetParamInfo(1, "On", FF_TYPE_BOOLEAN, true);
        SetParamInfo(2, "Caption", FF_TYPE_TEXT, "hello");
        // Three elements with default 2.0. Element 1 gets an empty label, which reads back as ""
        // rather than null.
        SetOptionParamInfo(3, "Mode", 3, 2.0f);
        SetParamElementInfo(3, 0, "A", 0.0f);
        SetParamElementInfo(3, 1, "", 1.0f);
        SetParamElementInfo(3, 2, "C", 2.0f);
        // Four elements with FFT usage. The count is what GetNumParamElements reports and what
        // bounds SetParamElementValue below.
        SetBufferParamInfo(4, "Spectrum", 4, FF_USAGE_FFT);
        // Two extensions; the path becomes the default text.
        SetFileParamInfo(5, "Clip", {"mov", "mp4"}, "/tmp/x.mov");
    }
};

TEST(PluginManager, DeclarationsAnswerTheirQueries) {
    const Declared d;
    ASSERT_EQ(d.GetNumParams(), 6u);

    const struct {
        FFUInt32 index;
        const char* name;
        FFUInt32 type;
        float defaultValue;
        const char* defaultText;
        FFUInt32 elements;
        FFUInt32 usage;
        const char* group;
    } cases[] = {
        // A default outside 0..1 is kept as declared, not clamped to the unit range.
        {0, "Level", FF_TYPE_STANDARD, 30.0f, "", 0, FF_USAGE_STANDARD, "Main"},
        {1, "On", FF_TYPE_BOOLEAN, 1.0f, "", 0, FF_USAGE_STANDARD, ""},
        {2, "Caption", FF_TYPE_TEXT, 0.0f, "hello", 0, FF_USAGE_STANDARD, ""},
        {3, "Mode", FF_TYPE_OPTION, 2.0f, "", 3, FF_USAGE_STANDARD, ""},
        {4, "Spectrum", FF_TYPE_BUFFER, 0.0f, "", 4, FF_USAGE_FFT, ""},
        {5, "Clip", FF_TYPE_FILE, 0.0f, "/tmp/x.mov", 0, FF_USAGE_STANDARD, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(d.HasParam(c.index));
        EXPECT_STREQ(d.GetParamName(c.index), c.name);
        EXPECT_EQ(d.GetParamType(c.index), c.type);
        EXPECT_EQ(d.GetParamDefaultFloat(c.index), c.defaultValue);
        EXPECT_STREQ(d.GetParamDefaultText(c.index), c.defaultText);
        EXPECT_EQ(d.GetNumParamElements(c.index), c.elements);
        EXPECT_EQ(d.GetParamUsage(c.index), c.usage);
        EXPECT_STREQ(d.GetParamGroup(c.index), c.group);
    }

    // An explicit range comes back as set. Parameter 1 has none, so 0..1 comes back.
    const RangeStruct declared = d.GetParamRange(0);
    EXPECT_EQ(declared.min, 1.0f);
    EXPECT_EQ(declared.max, 60.0f);
    const RangeStruct undeclared = d.GetParamRange(1);
    EXPECT_EQ(undeclared.min, 0.0f);
    EXPECT_EQ(undeclared.max, 1.0f);

    EXPECT_STREQ(d.GetParamElementName(3, 0), "A");
    EXPECT_STREQ(d.GetParamElementName(3, 1), "");
    // Starting at -1 shows that the call really writes the value.
    float v = -1.0f;
    ASSERT_TRUE(d.GetParamElementValue(3, 2, v));
    EXPECT_EQ(v, 2.0f);

    EXPECT_EQ(d.GetNumFileParamExtensions(5), 2u);
    EXPECT_STREQ(d.GetFileParamExtension(5, 1), "mp4");
    // Index 2 is one past the two extensions, so the result is null.
    EXPECT_EQ(d.GetFileParamExtension(5, 2), nullptr);
    // Extensions belong to file parameters only.
    EXPECT_EQ(d.GetNumFileParamExtensions(2), 0u);
    EXPECT_EQ(d.GetFileParamExtension(2, 0), nullptr);
}

TEST(PluginManager, IndicesWithoutParameterAnswerFallbacks) {
    const Declared d;
    // 6 is one past the last declared index. 1000 and the largest FFUInt32 must give the same
    // fallbacks.
    for (FFUInt32 index : {6u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(d.HasParam(index));
        EXPECT_EQ(d.GetParamName(index), nullptr);
        // Type, usage and element count fall back to FF_FAIL. Names fall back to null, and
        // defaults to 0, "" and the range 0..1.
        EXPECT_EQ(d.GetParamType(index), FF_FAIL);
        EXPECT_EQ(d.GetParamUsage(index), FF_FAIL);
        EXPECT_EQ(d.GetParamDefaultFloat(index), 0.0f);
        EXPECT_STREQ(d.GetParamDefaultText(index), "");
        EXPECT_EQ(d.GetParamRange(index).min, 0.0f);
        EXPECT_EQ(d.GetParamRange(index).max, 1.0f);
        EXPECT_STREQ(d.GetParamGroup(index), "");
        EXPECT_EQ(d.GetNumParamElements(index), FF_FAIL);
        EXPECT_EQ(d.GetParamElementName(index, 0), nullptr);
        float v = 0.0f;
        EXPECT_FALSE(d.GetParamElementValue(index, 0, v));
        // Starting at 7 shows that the count is reset to 0 on failure.
        FFUInt32 count = 7;
        EXPECT_EQ(d.GetParamElementValues(index, count), nullptr);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(d.GetNumFileParamExtensions(index), 0u);
        EXPECT_EQ(d.GetFileParamExtension(index, 0), nullptr);
    }
}

TEST(PluginManager, ElementValuesStayWithinTheirParameter) {
    Declared d;
    // Element 3 is the last of the buffer's four; index 4, one past it, is refused.
    EXPECT_TRUE(d.SetParamElementValue(4, 3, 0.75f));
    EXPECT_TRUE(d.SetParamElementValue(4, 0, std::nanf("")));
    EXPECT_FALSE(d.SetParamElementValue(4, 4, 1.0f));
    EXPECT_FALSE(d.SetParamElementValue(0, 0, 1.0f));  // no elements on a plain float
    // Index 9 was never declared.
    EXPECT_FALSE(d.SetParamElementValue(9, 0, 1.0f));

    FFUInt32 count = 0;
    // Element 1 was never written and keeps 0.0.
    const RelaxedFloat* values = d.GetParamElementValues(4, count);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(count, 4u);
    EXPECT_TRUE(std::isnan(values[0].load()));  // the host's numbers are kept as sent
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(values[3], 0.75f);
}

TEST(PluginBase, KeepsWhatTheHostHandsOver) {
    // Before any host call: 120 BPM, bar phase 0, not connected.
    CFFGLPlugin p;
    EXPECT_EQ(p.GetHostBpm(), 120.0f);
    EXPECT_EQ(p.GetHostBarPhase(), 0.0f);
    EXPECT_FALSE(p.IsConnected());
    EXPECT_FALSE(p.IsTopLeftTextureOrientationSupported());

    // Only input 0 reports in use; input 1 fails.
    EXPECT_EQ(p.GetInputStatus(0), FFUInt32(FF_INPUT_INUSE));
    EXPECT_EQ(p.GetInputStatus(1), FF_FAIL);

    // Null host name and version are accepted and read back as empty strings.
    EXPECT_EQ(p.SetHostInfo(nullptr, nullptr), FF_SUCCESS);
    EXPECT_EQ(p.GetHostName(), "");
    EXPECT_EQ(p.SetHostInfo("Host", "7.4"), FF_SUCCESS);
    EXPECT_EQ(p.GetHostName(), "Host");
    EXPECT_EQ(p.GetHostVersion(), "7.4");

    // A null viewport fails; a real one is stored whole, y included.
    EXPECT_EQ(p.Resize(nullptr), FF_FAIL);
    const FFGLViewportStruct vp{1, 2, 640, 360};
    EXPECT_EQ(p.Resize(&vp), FF_SUCCESS);
    EXPECT_EQ(p.GetViewport().width, 640u);
    EXPECT_EQ(p.GetViewport().y, 2u);

    EXPECT_EQ(p.SetBeatInfo(128.0f, 0.25f), FF_SUCCESS);
    EXPECT_EQ(p.GetHostBpm(), 128.0f);
    EXPECT_EQ(p.GetHostBarPhase(), 0.25f);

    // Without a parameter model nothing can be stored or drawn.
    EXPECT_EQ(p.SetFloatParameter(0, 1.0f), FF_FAIL);
    EXPECT_EQ(p.SetTextParameter(0, "x"), FF_FAIL);
    EXPECT_STREQ(p.GetTextParameter(0), "");
    EXPECT_EQ(p.ProcessOpenGL(nullptr), FF_FAIL);
}

}  // namespace
