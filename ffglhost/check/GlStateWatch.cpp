/*
 * Captures the host's state before each watched call and checks it after, keeping only the first
 * mismatch across all calls.
 */
#include "GlStateWatch.h"

#include <vector>

namespace ffglhost {

void GlStateWatch::beforeGlCall() {
    before = captureHostGlState();
}

void GlStateWatch::afterGlCall(const char* call) {
    const std::vector<std::string> problems = checkGlStateAfterCall(before);
    if (problems.empty() || !firstProblem.empty()) {
        return;
    }
    firstProblem = std::string("after ") + call + ": " + problems.front();
}

}  // namespace ffglhost
