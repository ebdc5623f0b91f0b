// What a host may attach to its plugin instances to watch the plugMain calls that run with the GL
// context current (instantiate 18, process frame 17, de-instantiate 19): a test host checks the GL state
// a plugin leaves behind, while a shipped host attaches nothing and pays for nothing.
#pragma once

namespace ffglhost {

class GlCallObserver {
public:
    // Right before the call, with the call's context current.
    virtual void beforeGlCall() = 0;
    // Right after it; call names it for a report, e.g. "process frame (17)".
    virtual void afterGlCall(const char* call) = 0;

protected:
    // Instances hold observers without owning them.
    ~GlCallObserver() = default;
};

}  // namespace ffglhost
