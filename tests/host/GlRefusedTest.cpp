// Instantiation loads the GL entry points once per process; when that fails (here: no context is
// current), every later instantiation fails too, even once a usable context exists. An executable of
// its own: the verdict is final for the process.
#include <string>

#include "EntryHarness.h"
#include "TestGlContext.h"

namespace entrytest {
namespace {

TEST(GlLoad, FailedLoadIsFinal) {
    // No context may be current at the first instantiation; the test context, made here or by an
    // earlier repeat of this test, is let go of.
    std::string error;
    ffglhost::GlContext* context = vexlo::test::testGlContext(error);
    ASSERT_NE(context, nullptr) << error;
    context->doneCurrent();
    ffglhost::PluginLibrary lib;
    ASSERT_TRUE(lib.load(EMBERPLATE_LIBRARY)) << lib.error();
    // Metadata needs no context.
    EXPECT_EQ(lib.numParameters(), FFUInt32(ParameterCount));

    const FFGLViewportStruct vp = viewport();
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);

    ASSERT_TRUE(vexlo::test::makeTestGlContextCurrent());
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);
    EXPECT_EQ(lib.instantiate(vp), nullptr);

    // The prototype is unharmed by the failed instantiations.
    EXPECT_EQ(text(lib.parameterName(Gain)), "Gain");
    EXPECT_EQ(lib.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace entrytest
