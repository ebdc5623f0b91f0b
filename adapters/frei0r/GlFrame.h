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

    // One frame through the effect: upload, draw, readBack and clearForNextFrame. False when the effect
    // refused it; out then holds nothing useful.
    bool process(const ffglhost::PluginLibrary& plugin, const uint32_t* in, uint32_t* out);

    // The frame's steps one by one (in the order process takes them), for measuring each on its own.
    // The host's frame (width * height pixels, top row first) into the input texture.
    void upload(const uint32_t* in);
    // The effect's frame into our framebuffer, from the input texture when withInput; false when the
    // effect refused it.
    bool draw(const ffglhost::PluginLibrary& plugin, bool withInput);
    // The drawn pixels into the host's frame, top row first.
    void readBack(uint32_t* out);
    // Clears our framebuffer for the next frame's draw, without waiting for the driver to do it.
    void clearForNextFrame();

private:
    void releaseGl();
    void clear();

    FFInstanceID id = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t inputTexture = 0;
    uint32_t outputTexture = 0;
    uint32_t framebuffer = 0;
    bool readsTopRowFirst = false;  // the driver reads back in the host's row order
    bool cleared = false;           // the framebuffer is cleared for the next draw
    std::vector<uint32_t> rows;     // one frame, bottom row first; empty when nothing needs it
};

}  // namespace frei0r
