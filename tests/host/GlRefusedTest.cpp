// Instantiation loads the GL entry points for the process. A host may send its first code 18 with no
// context current (instantiating off its GL thread once): that instantiation fails, but the next one
// with a context loads GL and succeeds. An executable of its own: the load happens once per process.
#include "EntryHarness.h"

namespace entrytest {
namespace {

TEST(GlLoad, LoadWithoutAContextIsTriedAgainWithOne) {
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
    EXPECT_EQ(bitsOf(lib.call(FF_INSTANTIATE_GL, &vp)), FailPointer);

    ASSERT_TRUE(ensureContext());
    ASSERT_TRUE(sharedContext()->makeCurrent());
    const FFInstanceID id = lib.instantiate(vp);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(lib.deinstantiate(id), FF_SUCCESS);

    // The prototype is unharmed by the failed instantiations.
    EXPECT_EQ(text(lib.parameterName(Gain)), "Gain");
    EXPECT_EQ(lib.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace entrytest
