// Draining GL errors on a real context, as the frame path does: every pending error taken and
// named, and no allocation on the way.
#include <CountingNew.h>
#include <GlErrorDrain.h>
#include <GlTest.h>
#include <glad/gl.h>

#include <atomic>

namespace {

std::atomic<long> allocations{0};

void countAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

class GlErrorDrain : public vexlo::test::GlTest {};

TEST_F(GlErrorDrain, TakesThePendingErrorAndNamesIt) {
    glEnable(0xFFFF);  // no such capability: GL_INVALID_ENUM
    const ffglhost::DrainedGlErrors drained = ffglhost::drainGlErrors();
    ASSERT_FALSE(drained.empty());
    EXPECT_EQ(*drained.begin(), uint32_t(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(ffglhost::drainGlErrors().empty());
}

TEST_F(GlErrorDrain, AllocatesNothing) {
    glEnable(0xFFFF);
    allocations = 0;
    vexlo::test::observeAllocations(countAllocation);
    const ffglhost::DrainedGlErrors drained = ffglhost::drainGlErrors();
    vexlo::test::observeAllocations(nullptr);
    EXPECT_FALSE(drained.empty());
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
