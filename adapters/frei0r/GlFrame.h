// One FFGL instance with the GL objects that carry frames to it and back, on the GL thread only:
// the host's RGBA8 rows (top row first) go up into an input texture with the bottom row first, as
// FFGL effects expect; the effect draws into our framebuffer; the pixels come back the same way.
// Every GL object is released in destroy(), while the context is current.
#pragma once

#include <PluginLibrary.h>

#include <cstdint>
#include <vector>

namespace frei0r {

class GlFrame {
public:
    GlFrame() = default;
    ~GlFrame() = default;
    GlFrame(const GlFrame&) = delete;
    GlFrame& operator=(const GlFrame&) = delete;

    // GL objects of width x height and the FFGL instance (code 18). False, with nothing left behind,
    // when GL or the effect refuses.
    bool create(const ffglhost::PluginLibrary& plugin, uint32_t width, uint32_t height, bool takesInput);
    void destroy(const ffglhost::PluginLibrary& plugin);
    FFInstanceID instance() const { return id; }

    // One frame through the effect. False when the effect refused it; out then holds nothing useful.
    bool process(const ffglhost::PluginLibrary& plugin, const uint32_t* in, uint32_t* out);

private:
    void releaseGl();
    void upload(const uint32_t* in);
    void readBack(uint32_t* out);

    FFInstanceID id = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t inputTexture = 0;
    uint32_t outputTexture = 0;
    uint32_t framebuffer = 0;
    std::vector<uint32_t> rows;  // one frame, bottom row first
};

}  // namespace frei0r
