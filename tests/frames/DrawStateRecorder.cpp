#include "DrawStateRecorder.h"

#include <set>

#include "DriverGlFunction.h"

#undef glDrawArrays
#undef glClear

namespace frames {
namespace {

struct Recorder {
    bool on = false;
    size_t draws = 0;
    std::set<std::string> stateOn;

    // Asked through the host's glad, so the plugin's own calls see none of it; every query is valid
    // in a 4.x core context and leaves no error for the plugin's check to find.
    void draw(const char* call) {
        if (!on) return;
        ++draws;
        for (const DrawCapability& item : OffAtThePluginsDraws) {
            if (glIsEnabled(item.capability) != GL_FALSE)
                stateOn.insert(std::string(call) + ": " + item.name);
        }
        GLint capturing = GL_FALSE;
        glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_ACTIVE, &capturing);
        GLint paused = GL_FALSE;
        glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_PAUSED, &paused);
        if (capturing != GL_FALSE && paused == GL_FALSE) {
            stateOn.insert(std::string(call) + ": transform feedback capturing");
        }
    }
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

}  // namespace

void startRecordingDrawState() {
    Recorder& r = recorder();
    r.draws = 0;
    r.stateOn.clear();
    r.on = true;
}

void stopRecordingDrawState() {
    recorder().on = false;
}

size_t recordedDraws() {
    return recorder().draws;
}

std::vector<std::string> stateOnAtDraws() {
    return std::vector<std::string>(recorder().stateOn.begin(), recorder().stateOn.end());
}

}  // namespace frames

using frames::recorder;

extern "C" {

__attribute__((visibility("default"))) void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static const auto real = vexlo::test::driverGl<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    recorder().draw("glDrawArrays");
    real(mode, first, count);
}

__attribute__((visibility("default"))) void glClear(GLbitfield mask) {
    static const auto real = vexlo::test::driverGl<PFNGLCLEARPROC>("glClear");
    recorder().draw("glClear");
    real(mask);
}

}  // extern "C"
