// What the framework knows about one frame when it hands it to the effect.
#pragma once

#include <cstdint>

namespace fx {

struct FrameContext {
    uint32_t inputTexture;  // GL name of the first input texture; 0 without input
    float maxU;             // used fraction of the input texture's width
    float maxV;             // used fraction of its height
    uint32_t inputWidth;
    uint32_t inputHeight;
    int32_t viewport[4];  // x, y, width, height as the host left it
    uint32_t hostFbo;     // the framebuffer the output goes to
    double time;          // accumulated effect time, seconds
    float dt;             // this frame's step, 0 to 0.1 s
    double beat;          // beat position, 4 per bar
    float bpm;
    bool restart;  // first frame after GL init, or after a pause
    uint64_t frameIndex;
    float audioLow;
    float audioMid;
    float audioHigh;
    float audioBands[32];
    bool hasAudio;

    // Cleared as at the start of every frame.
    static FrameContext cleared() {
        FrameContext c{};
        c.maxU = 1.0f;
        c.maxV = 1.0f;
        c.bpm = 120.0f;
        return c;
    }
};

}  // namespace fx
