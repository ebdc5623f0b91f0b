// The frame tests that drive the built Emberplate library: finding its parameters by name, asking for
// a Reset before a frame, and a run of frames each drawn after the host changed the GL state it
// hands over.
#pragma once

#include <glad/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "FramesFixture.h"

namespace frames {

class RealPluginFrames : public FramesTest {
protected:
    void SetUp() override;

    FFUInt32 parameterIndex(const std::string& name) const;

    // A rising edge on Reset: the next frame starts the heat field over from its picture alone, so it
    // does not depend on the wall-clock time since the frame before and two runs agree pixel for pixel.
    void requestReset(host::HostInstance& instance) const;

    // Three 32x32 frames of a fresh instance, each drawn after hostState() changed the GL state the
    // host hands over (on the host's framebuffer, bound). Every frame has a Reset before it.
    std::vector<std::vector<uint8_t>> framesAfter(const std::function<void(GLuint hostFbo)>& hostState);
};

}  // namespace frames
