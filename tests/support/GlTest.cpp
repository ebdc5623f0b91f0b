/*
 * Makes the shared test GL context current before each test, or fails the test.
 */
#include "GlTest.h"

#include "TestGlContext.h"

namespace vexlo::test {

void GlTest::SetUp() {
    ASSERT_TRUE(makeTestGlContextCurrent());
}

}  // namespace vexlo::test
