// The GL state check as a host attaches it to its instances: the first problem after a call is kept,
// named by the call.
#include <GlStateWatch.h>
#include <GlTest.h>
#include <glad/gl.h>

namespace {

class GlStateWatch : public vexlo::test::GlTest {};

TEST_F(GlStateWatch, KeepsTheFirstProblemNamedByItsCall) {
    ffglhost::GlStateWatch watch;
    watch.beforeGlCall();
    watch.afterGlCall("instantiate (18)");
    EXPECT_EQ(watch.problem(), "");

    watch.beforeGlCall();
    glEnable(GL_BLEND);
    watch.afterGlCall("process frame (17)");
    glDisable(GL_BLEND);
    EXPECT_EQ(watch.problem(), "after process frame (17): GL_BLEND is enabled, expected disabled");

    watch.beforeGlCall();
    glEnable(GL_DEPTH_TEST);
    watch.afterGlCall("de-instantiate (19)");
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(watch.problem(), "after process frame (17): GL_BLEND is enabled, expected disabled");
}

}  // namespace
