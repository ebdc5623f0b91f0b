#include "GlTest.h"

#include <glad/gl.h>

namespace vexlo::test {

std::unique_ptr<host::GlContext> GlTest::sharedContext;
std::string GlTest::contextError;

void GlTest::SetUpTestSuite() {
    sharedContext = host::createGlContext(contextError);
}

void GlTest::TearDownTestSuite() {
    sharedContext.reset();
}

void GlTest::SetUp() {
    ASSERT_NE(sharedContext, nullptr) << "no OpenGL context: " << contextError;
    ASSERT_TRUE(sharedContext->makeCurrent());
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace vexlo::test
