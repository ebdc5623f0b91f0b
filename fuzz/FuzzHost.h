// The host side of the fuzzer: one GL context for the whole run, the framebuffer the plugin draws
// into and a few input textures, and the checks made after every call. A broken promise aborts, so
// libFuzzer keeps the input that broke it.
#pragma once

#include <cstdint>

#include "FFGL.h"
#include "GlStateCheck.h"

namespace fuzz {

// The host framebuffer's size; every viewport the fuzzer sets lies within 0..TargetSize.
constexpr int32_t TargetSize = 64;
constexpr int InputCount = 3;

// Creates the context, the framebuffer and the inputs once; aborts when it cannot.
void setUpHost();

uint32_t targetFramebuffer();
// Input i: 0 a 16x16 texture filled completely, 1 a 24x8 image inside a 32x32 texture, 2 one texel.
uint32_t inputTexture(int index);

// Binds the host framebuffer with the given viewport, as a host does before code 17.
ffglhost::HostGlState bindTarget(int32_t x, int32_t y, int32_t width, int32_t height);

// No GL error may be left for the host after any call.
void expectNoGlError(FFUInt32 code);
// The state the framework promises after a frame into the host's own framebuffer.
void expectPromisedState(FFUInt32 code, const ffglhost::HostGlState& before);
// Codes the entry does not know, and instance codes called without an instance, answer FF_FAIL.
void expectFailure(FFUInt32 code, FFMixed answer);
// A text the plugin hands out must be readable up to its terminator.
void touchText(const char* text);

[[noreturn]] void fault(FFUInt32 code, const char* what);

}  // namespace fuzz
