// The GLSL texts every program is assembled from: the version line (defined in GlProgram.cpp) and two
// texts embedded at build time from the .glsl files beside this header.
#pragma once

namespace fx::gl {

extern const char GlslVersionLine[];     // "#version 410 core\n"
extern const char GlslCommon[];          // functions the passes share, a line break on both sides
extern const char FullscreenTriangle[];  // attribute-less vertex shader writing vUV

}  // namespace fx::gl
