// Instantiation loads the GL entry points for the process. A host may send its first code 18 with no
// context current (instantiating off its GL thread once): that instantiation fails, but the next one
// with a context loads GL and succeeds. An executable of its own: the load happens once per process.
#include <string>

#include "EntryHarness.h"
#include "TestGlContext.h"

namespace entrytest {
namespace {

TEST(GlLoad, LoadWithoutAContextIsTriedAgainWithOne) {
    // No context may be current at the first instantiation; the test context, made here or by an
    // earlier repeat of this test, is let go of.
    std::string error;
    ffglhost::GlContext* context = vexlo::test::testGlContext(error);
    ASSERT_NE(context, nullptr) << error;
    context->doneCurrent();
    ffglhost::PluginLibrary lib;
    ASSERT_TRUE(lib.load(EMBERPLATE_LIBRARY)) << lib.error();
    // Metadata needs no context.
    EXPECT_EQ(lib.numParameters(), EmberplateParameterCount);

    const FFGLViewportStruct vp = viewport();
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);

    ASSERT_TRUE(vexlo::test::makeTestGlContextCurrent());
    const FFInstanceID id = lib.instantiate(vp);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(lib.deinstantiate(id), FF_SUCCESS);

    // The prototype is unharmed by the failed instantiations.
    EXPECT_NE(indexNamed(lib, "Gain"), FF_FAIL);
    EXPECT_EQ(lib.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace entrytest
