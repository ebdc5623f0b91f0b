/*
 * Builds one process-wide GL host for fuzzing: a surfaceless context, a square target framebuffer
 * and three input textures of different shapes. setUpHost has to run first, since every other
 * function reads the Host through world. The remaining helpers bind the target and capture GL
 * state before a plugin call, then check afterwards for leftover GL errors, broken state promises
 * and wrong failure answers. Any failed check reports its code and aborts the process.
 */
#include "FuzzHost.h"

#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlContext.h"
#include "HostGl.h"

namespace fuzz {

namespace {

struct Host {
    std::unique_ptr<ffglhost::GlContext> context;
    ffglhost::HostFramebuffer target;
    ffglhost::InputTexture inputs[InputCount];
};

// Lives for the whole process: the fuzzer never ends a run in an orderly way.
Host* world = nullptr;

// RGBA pixels, four bytes each; red and blue alternate with the parity of column plus row. For
// example, byte 4 of a 24-wide image is pixel 1 at column 1, row 0, which is odd, giving red 250
// and blue 10. Green is i * 7 wrapped to a byte.
std::vector<uint8_t> checker(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const bool odd = ((i / 4) % width + (i / 4) / width) % 2 != 0;
        pixels[i + 0] = odd ? 250 : 20;
        pixels[i + 1] = static_cast<uint8_t>(i * 7);
        pixels[i + 2] = odd ? 10 : 200;
        pixels[i + 3] = 255;
    }
    return pixels;
}

}  // namespace

void setUpHost() {
    // Surfaceless EGL needs neither a display nor a window.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    world = new Host;
    std::string error;
    world->context = ffglhost::createGlContext(error);
    if (world->context == nullptr) {
        std::fprintf(stderr, "fuzz host: no GL context: %s\n", error.c_str());
        std::abort();
    }
    const std::vector<uint8_t> big = checker(24, 8);
    const std::vector<uint8_t> square = checker(16, 16);
    const uint8_t one[4] = {255, 128, 0, 255};
    // A wide, a square and a one-pixel input, so plugins meet several texture shapes; any failure
    // aborts.
    if (!ffglhost::createHostFramebuffer(world->target, TargetSize, TargetSize) ||
        !ffglhost::createInputTexture(world->inputs[0], 16, 16, square.data()) ||
        !ffglhost::createInputTexture(world->inputs[1], 24, 8, big.data(), 32, 32) ||
        !ffglhost::createInputTexture(world->inputs[2], 1, 1, one)) {
        std::fprintf(stderr, "fuzz host: cannot create the host's GL objects\n");
        std::abort();
    }
}

uint32_t targetFramebuffer() {
    return world->target.framebuffer;
}

uint32_t inputTexture(int index) {
    return world->inputs[index % InputCount].texture;
}

ffglhost::HostGlState bindTarget(int32_t x, int32_t y, int32_t width, int32_t height) {
    glBindFramebuffer(GL_FRAMEBUFFER, world->target.framebuffer);
    glViewport(x, y, width, height);
    // Captured after the target is bound, so later checks compare against this binding and
    // viewport.
    return ffglhost::captureHostGlState();
}

// Only the first pending error flag is read and reported.
void expectNoGlError(FFUInt32 code) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char what[64];
        std::snprintf(what, sizeof what, "GL error 0x%04X left for the host", error);
        fault(code, what);
    }
}

void expectPromisedState(FFUInt32 code, const ffglhost::HostGlState& before) {
    const std::vector<std::string> problems = ffglhost::checkGlStateAfterCall(before);
    // Only the first problem found is reported.
    if (!problems.empty()) fault(code, problems.front().c_str());
}

void expectFailure(FFUInt32 code, FFMixed answer) {
    if (answer.UIntValue != FF_FAIL) fault(code, "answered something other than FF_FAIL");
}

void touchText(const char* text) {
    if (text == nullptr) return;
    // strlen reads every byte up to the terminator; AddressSanitizer checks each one.
    volatile size_t length = std::strlen(text);
    (void)length;
}

// Never returns; the abort ends the run as a crash that the fuzzer records.
void fault(FFUInt32 code, const char* what) {
    std::fprintf(stderr, "fuzz host: code %u: %s\n", code, what);
    std::abort();
}

}  // namespace fuzz
