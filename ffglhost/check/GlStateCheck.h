// Checks the GL state a plugin leaves behind after a host call: the host's framebuffer and viewport
// given back, and the fixed list of defaults the framework promises to set (program, vertex array,
// buffers, texture units, blending, tests, colour mask, no pending error), plus the items of the host
// contract that a plugin must leave as the host had them (unpack alignment, other buffer bindings,
// polygon mode, front face, depth function and writes, the capabilities that change a draw, the
// host's transform feedback).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ffglhost {

struct HostGlState {
    uint32_t framebuffer = 0;
    std::array<int32_t, 4> viewport{};
    // The items the plugin must leave as the host had them, in the order of the check's list.
    std::array<int32_t, 27> leftAlone{};
    // The host's transform feedback, which a plugin must leave as it was; a capture that runs keeps
    // its program current, so that program is the one expected after the call instead of none.
    int32_t captureActive = 0;
    int32_t capturePaused = 0;
    int32_t program = 0;
};

// The framebuffer bound for drawing, the viewport and the items a plugin must leave alone, as the
// host sets them up before a call.
HostGlState captureHostGlState();

// Every mismatch as one readable line, e.g. "GL_BLEND is enabled, expected disabled"; empty when all
// is as promised. The active texture unit is put back after the per-unit queries; a pending GL error
// is consumed by the check.
std::vector<std::string> checkGlStateAfterCall(const HostGlState& host);

// GL objects and settings that leave the context far from the defaults before a plugin call, so a
// check afterwards proves that the plugin reset them: a texture on unit 3 (left active), a program, a
// vertex array and an array buffer bound, blending on with a subtracting equation and alpha factors,
// scissor (a 1x1 box), depth test and face culling on, red and blue writes masked, unpack alignment 1.
// The framebuffer and viewport are not touched: those are the host's to choose.
struct OddGlState {
    uint32_t texture = 0;
    uint32_t program = 0;
    uint32_t vertexArray = 0;
    uint32_t buffer = 0;

    bool create();
    void apply() const;
    // Restores the defaults itself, then deletes the objects.
    void release();
};

}  // namespace ffglhost
