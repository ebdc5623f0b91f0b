// Instantiation loads the GL entry points once per process; when that fails (here: no context is
// current), every later instantiation fails too, even once a usable context exists. An executable of
// its own: the verdict is final for the process.
#include "EntryHarness.h"

namespace entrytest {
namespace {

TEST(GlLoad, FailedLoadIsFinal) {
    // Repeated runs in one process find the context of the previous run: let go of it first.
    if (sharedContext() != nullptr) {
        sharedContext()->doneCurrent();
    }
    ffglhost::PluginLibrary lib;
    ASSERT_TRUE(loadInto(lib, EMBERPLATE_LIBRARY));
    // Metadata needs no context.
    EXPECT_EQ(lib.numParameters(), FFUInt32(EmberCount));

    const FFGLViewportStruct vp = viewport();
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);

    ASSERT_TRUE(ensureContext());
    ASSERT_TRUE(sharedContext()->makeCurrent());
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);
    EXPECT_EQ(lib.instantiate(vp), nullptr);

    // The prototype is unharmed by the failed instantiations.
    EXPECT_EQ(text(lib.parameterName(Gain)), "Gain");
    EXPECT_EQ(lib.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace entrytest
