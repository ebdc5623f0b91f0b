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

// GL objects a hostile host leaves bound: a nearest, repeating sampler and a mipmap sampler, a small
// pixel-unpack buffer, a 32x32 depth and stencil buffer for the host's framebuffer, a program that
// captures one value per point into a buffer by transform feedback, and a samples-passed query that
// counted a sample.
struct HostileObjects {
    GLuint samplers[2] = {};
    GLuint unpackBuffer = 0;
    GLuint depthStencil = 0;
    GLuint captureProgram = 0;
    GLuint captureBuffer = 0;
    GLuint passedQuery = 0;

    void create();
    // Attaches the depth and stencil buffer to the bound framebuffer, cleared so that no fragment
    // passes a depth test or a stencil test for 1.
    void attachDepthStencil() const;
    void release();
};

// How the host runs the frames of framesAfter.
struct HostRun {
    // Changes the GL state the host hands over, before each frame (on the host's framebuffer, bound).
    std::function<void(GLuint hostFbo)> before;
    // After each frame, before its pixels are read: checks and ends what before() began.
    std::function<void()> after = [] {};
    // A 4-sample host framebuffer, resolved for reading, and the effect at half opacity, so that its
    // output's alpha is not one.
    bool multisampled = false;
};

class RealPluginFrames : public FramesTest {
protected:
    void SetUp() override;

    FFUInt32 parameterIndex(const std::string& name) const;

    // A rising edge on Reset: the next frame starts the heat field over from its picture alone, so it
    // does not depend on the wall-clock time since the frame before and two runs agree pixel for pixel.
    void requestReset(ffglhost::HostInstance& instance) const;

    // Three 32x32 frames of a fresh instance, each drawn after hostState() changed the GL state the
    // host hands over (on the host's framebuffer, bound). Every frame has a Reset before it.
    std::vector<std::vector<uint8_t>> framesAfter(const std::function<void(GLuint hostFbo)>& hostState);
    std::vector<std::vector<uint8_t>> framesAfter(const HostRun& run);
};

}  // namespace frames
