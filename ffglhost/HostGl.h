// The host side of the GL objects a plugin call sees: input textures, the framebuffer the plugin draws
// into, and reading pixels back. Every object is released explicitly while the context is current;
// nothing here has a destructor that calls GL.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ffglhost {

// An RGBA8 input texture as FFGL hosts hand them over: the used image (width x height) fills the
// lower-left part of a texture of the hardware size, the rest holds a fill colour.
struct InputTexture {
    uint32_t texture = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hardwareWidth = 0;
    uint32_t hardwareHeight = 0;
};

using Rgba8 = std::array<uint8_t, 4>;

// Opaque magenta: a plugin that samples outside the used part shows it plainly.
constexpr Rgba8 OutsideFill = {255, 0, 255, 255};

// pixels: width * height RGBA8 texels, rows from the bottom up (GL order). A hardware size of 0 in
// either direction means "the used size". False, with the object empty, when the sizes are invalid
// (zero, or hardware smaller than used) or GL refuses the upload.
bool createInputTexture(InputTexture& input, uint32_t width, uint32_t height, const uint8_t* pixels,
                        uint32_t hardwareWidth = 0, uint32_t hardwareHeight = 0, Rgba8 fill = OutsideFill);
// A new picture in the used part of the texture, as hosts upload each video frame: pixels holds
// width * height RGBA8 texels, rows from the bottom up. The active unit's binding is put back; the
// unpack alignment is left at 4. False
// when the texture is empty or GL refuses the upload.
bool updateInputTexture(const InputTexture& input, const uint8_t* pixels);
void releaseInputTexture(InputTexture& input);

// The framebuffer the host hands to plugMain as HostFBO: an RGBA8 texture of the given size.
struct HostFramebuffer {
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// What the framebuffer's texture stores: 8-bit channels as hosts draw into, or 32-bit floats, whose
// read-back shows whatever a plugin wrote, NaN and infinities included.
enum class TargetFormat { Bytes, Floats };

// Leaves the new framebuffer bound (draw and read) and the viewport covering it, cleared to clear.
bool createHostFramebuffer(HostFramebuffer& target, int32_t width, int32_t height,
                           Rgba8 clear = Rgba8{0, 0, 0, 0}, TargetFormat format = TargetFormat::Bytes);
void releaseHostFramebuffer(HostFramebuffer& target);

// Pixels of a framebuffer's colour attachment 0, rows from the bottom up; the read framebuffer
// binding is put back afterwards.
std::vector<uint8_t> readPixelsRgba8(uint32_t framebuffer, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
// The same into a caller's buffer, which keeps its storage from frame to frame.
void readPixelsRgba8(uint32_t framebuffer, int32_t x, int32_t y, int32_t width, int32_t height,
                     std::vector<uint8_t>& pixels);
std::vector<float> readPixelsFloat(uint32_t framebuffer, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace ffglhost
