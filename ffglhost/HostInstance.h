// One plugin instance driven the way an FFGL host drives it: instantiate with a viewport, hand over
// time, tempo, host details and parameter elements, process frames from an input texture into the
// host's framebuffer, de-instantiate. Every call goes through plugMain. An observer, when one is
// attached, sees each call that runs with the GL context (18, 17, 19) begin and end.
#pragma once

#include <cstddef>
#include <string>

#include "FFGL.h"
#include "GlCallObserver.h"
#include "HostGl.h"
#include "PluginLibrary.h"

namespace ffglhost {

class HostInstance {
public:
    // The library must stay loaded, and the observer (none when null) alive, for as long as this
    // object talks to the instance.
    explicit HostInstance(const ffglhost::PluginLibrary& plugin, GlCallObserver* observer = nullptr)
        : library(plugin), glObserver(observer) {}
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

private:
    void beforeGlCall() const;
    void afterGlCall(const char* call) const;

    const ffglhost::PluginLibrary& library;
    GlCallObserver* glObserver;
    FFInstanceID instance = nullptr;
};

}  // namespace ffglhost
