// One plugin instance driven the way an FFGL host drives it: instantiate with a viewport, hand over
// time, tempo, host details and parameter elements, process frames from an input texture into the
// host's framebuffer, de-instantiate. Every call goes through plugMain. After each call that runs with
// the GL context (18, 17, 19) the GL state the plugin left is checked against what hosts expect, and
// the first problem found is kept for the test to report.
#pragma once

#include <cstddef>
#include <string>

#include "FFGL.h"
#include "GlStateCheck.h"
#include "HostGl.h"
#include "PluginLibrary.h"

namespace ffglhost {

class HostInstance {
public:
    // The library must stay loaded for as long as this object talks to the instance.
    explicit HostInstance(const ffglhost::PluginLibrary& plugin) : library(plugin) {}
    // Makes no plugin or GL call: destroy() runs while the context is current.
    ~HostInstance() = default;
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    // Code 18 with the viewport (0, 0, width, height). False when the plugin refuses.
    bool create(uint32_t width, uint32_t height);
    // Code 19; FF_FAIL without an instance. Afterwards there is none.
    FFResult destroy();
    FFInstanceID id() const { return instance; }

    // Code 17 as hosts do it: target bound with its full viewport, then one input texture (none when
    // input is null). The host state before the call is the default one.
    FFResult processFrame(const InputTexture* input, const HostFramebuffer& target);
    // Code 17 with a record the caller built, in whatever GL state the caller left.
    FFResult processRecord(ProcessOpenGLStruct* record);

    FFResult setTime(double seconds);                  // 20
    FFResult connect();                                // 21
    FFResult disconnect();                             // 22
    FFResult resize(uint32_t width, uint32_t height);  // 23
    // Code 37 once per element, from element 0; stops at the first refusal and answers it.
    FFResult setElements(FFUInt32 index, const float* values, size_t count);
    FFResult setBeat(float bpm, float barPhase);                  // 38
    FFResult setHostInfo(const char* name, const char* version);  // 39
    FFResult setSampleRate(FFUInt32 rate);                        // 40

    FFResult setFloat(FFUInt32 index, float value);       // 8
    FFResult setText(FFUInt32 index, const char* value);  // 8, text and file parameters
    float getFloat(FFUInt32 index) const;                 // 9
    std::string display(FFUInt32 index) const;            // 7, empty on failure

    // The first GL state problem seen after a GL call of this instance; empty while there was none.
    const std::string& stateProblem() const { return firstProblem; }

private:
    void checkState(const char* call, const HostGlState& before);

    const ffglhost::PluginLibrary& library;
    FFInstanceID instance = nullptr;
    std::string firstProblem;
};

}  // namespace ffglhost
