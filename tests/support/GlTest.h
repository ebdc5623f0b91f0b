// GoogleTest fixture for tests that need a real OpenGL context: the process's test context, current
// on the test thread, with no stale GL error pending.
#pragma once

#include <gtest/gtest.h>

namespace vexlo::test {

class GlTest : public ::testing::Test {
protected:
    // Fails the test when there is no context.
    void SetUp() override;
};

}  // namespace vexlo::test
