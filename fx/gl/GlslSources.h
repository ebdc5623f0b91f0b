// GLSL texts shared by every pass, embedded from the .glsl files beside this header at build time.
#pragma once

namespace fx::gl {

extern const char GlslVersionLine[];     // "#version 410 core\n"
extern const char GlslCommon[];          // shared functions, a line break on both sides
extern const char FullscreenTriangle[];  // attribute-less vertex shader writing vUV

}  // namespace fx::gl
