// GoogleTest fixture for tests that need a real OpenGL context: every test suite gets its own context
// from the headless host (EGL surfaceless, llvmpipe when there is no GPU), current on the test thread.
#pragma once

#include <GlContext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vexlo::test {

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Fails the test when the suite has no context; drains stale GL errors otherwise.
    void SetUp() override;

    static host::GlContext* context() { return sharedContext.get(); }

private:
    static std::unique_ptr<host::GlContext> sharedContext;
    static std::string contextError;
};

}  // namespace vexlo::test
