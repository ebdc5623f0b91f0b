/*
 * Creates the process's single GL context lazily in function-local statics and keeps its creation
 * error for every later caller. Each request makes the context current and clears pending GL
 * errors.
 */
#include "TestGlContext.h"

#include <GlErrorDrain.h>
#include <gtest/gtest.h>

#include <memory>

namespace vexlo::test {

ffglhost::GlContext* testGlContext(std::string& error) {
    static std::string failure;
    // The static initialiser runs once, even when it fails, so a failed creation is never retried
    // and later callers get the same error.
    static std::unique_ptr<ffglhost::GlContext> context = ffglhost::createGlContext(failure);
    error = failure;
    return context.get();
}

bool makeTestGlContextCurrent() {
    std::string error;
    ffglhost::GlContext* context = testGlContext(error);
    if (context == nullptr) {
        ADD_FAILURE() << "no OpenGL context: " << error;
        return false;
    }
    if (!context->makeCurrent()) {
        ADD_FAILURE() << "cannot make the context current: " << context->description();
        return false;
    }
    // Clears errors left by earlier GL work so they are not charged to the coming test.
    ffglhost::drainGlErrors();
    return true;
}

}  // namespace vexlo::test
