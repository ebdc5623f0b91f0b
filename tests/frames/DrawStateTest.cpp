// Frames of the built plugin drawn after the host left on every capability that changes a full-screen
// draw, and a transform feedback capturing: the state each of the plugin's draws ran with, recorded at
// the draw. Pictures prove most of these elsewhere; this proves the ones llvmpipe ignores as well.
#include <string>
#include <vector>

#include "DrawStateRecorder.h"
#include "EmberplateFrames.h"

namespace frames {
namespace {

class DrawState : public RealPluginFrames {
protected:
    void TearDown() override {
        stopRecordingDrawState();
        RealPluginFrames::TearDown();
    }
};

TEST_F(DrawState, NoDrawOfThePluginRunsWithTheHostsSwitchesOn) {
    std::vector<GLboolean> defaults;
    for (const DrawCapability& item : OffAtThePluginsDraws) defaults.push_back(glIsEnabled(item.capability));
    HostileObjects host;
    host.create();

    const auto switchEverythingOn = [&](GLuint) {
        for (const DrawCapability& item : OffAtThePluginsDraws) glEnable(item.capability);
        glUseProgram(host.captureProgram);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, host.captureBuffer);
        glBeginTransformFeedback(GL_POINTS);
    };
    const auto endCapture = [] {
        glEndTransformFeedback();
        glUseProgram(0);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    };
    startRecordingDrawState();
    const std::vector<std::vector<uint8_t>> drawn = framesAfter(HostRun{switchEverythingOn, endCapture});
    stopRecordingDrawState();
    EXPECT_EQ(drawn.size(), 3u);

    // At least one draw a frame: a plugin whose draws passed by the recorder would prove nothing.
    EXPECT_GE(recordedDraws(), drawn.size());
    EXPECT_EQ(stateOnAtDraws(), std::vector<std::string>{});

    for (size_t i = 0; i < defaults.size(); ++i) {
        const GLenum capability = OffAtThePluginsDraws[i].capability;
        defaults[i] != GL_FALSE ? glEnable(capability) : glDisable(capability);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    host.release();
}

}  // namespace
}  // namespace frames
