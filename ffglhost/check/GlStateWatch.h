// The GL state check attached to a host's instances: after every plugMain call that runs with the GL
// context it compares the state the plugin left with what hosts expect (checkGlStateAfterCall), and
// keeps the first problem found for the host to report.
#pragma once

#include <string>

#include "GlCallObserver.h"
#include "GlStateCheck.h"

namespace ffglhost {

// The calls it watches come one at a time: the instances that share a watch are driven from one
// thread, or take turns.
class GlStateWatch final : public GlCallObserver {
public:
    void beforeGlCall() override;
    void afterGlCall(const char* call) override;

    // The first problem, named by its call ("after process frame (17): GL_BLEND is enabled, expected
    // disabled"); empty while there was none.
    const std::string& problem() const { return firstProblem; }

private:
    HostGlState before;
    std::string firstProblem;
};

}  // namespace ffglhost
