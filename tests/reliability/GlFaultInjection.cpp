/*
 * Stands in for four GL entry points: each resolves the driver's own function once, forwards the
 * call, and changes the answer while its fault is armed. The armed fault, the link countdown and
 * the call count are atomics shared by every thread. Every check of an armed fault counts as an
 * intercepted call.
 */
#include "GlFaultInjection.h"

#include <atomic>

#include "DriverGlFunction.h"

namespace {

// The GL types, spelled out: glad's header would turn the names below into its own pointers.
using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;

constexpr GLenum OutOfMemory = 0x0505;
constexpr GLenum FramebufferUnsupported = 0x8CDD;
constexpr GLenum LinkStatus = 0x8B82;
constexpr GLint Rgba16f = 0x881A;
constexpr GLint Rg16f = 0x822F;

std::atomic<glfault::Fault> armed{glfault::Fault::None};
std::atomic<int> linksLeft{0};
std::atomic<long> intercepted{0};

bool isArmed(glfault::Fault fault) {
    intercepted.fetch_add(1);
    return armed.load() == fault;
}

}  // namespace

namespace glfault {

// The countdown is stored before the fault, so a call that sees the fault armed also sees its
// count.
void arm(Fault fault, int nth) {
    linksLeft.store(nth);
    armed.store(fault);
}

void disarm() {
    armed.store(Fault::None);
}

long interceptedCalls() {
    return intercepted.load();
}

}  // namespace glfault

// C linkage and default visibility, so the functions are exported under the GL names themselves.
#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const void* pixels) {
    using Function = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    // A function-local static: the driver's function is looked up on the first call only.
    static const Function real = vexlo::test::driverGl<Function>("glTexImage2D");
    if (isArmed(glfault::Fault::RefuseFloatTextures) &&
        (internalFormat == Rgba16f || internalFormat == Rg16f)) {
        // A negative size makes the driver itself refuse, with its own error and no storage.
        real(target, level, internalFormat, -1, -1, border, format, type, pixels);
        return;
    }
    real(target, level, internalFormat, width, height, border, format, type, pixels);
}

EXPORTED GLenum glCheckFramebufferStatus(GLenum target) {
    using Function = GLenum (*)(GLenum);
    static const Function real = vexlo::test::driverGl<Function>("glCheckFramebufferStatus");
    const GLenum status = real(target);
    return isArmed(glfault::Fault::IncompleteFramebuffers) ? FramebufferUnsupported : status;
}

EXPORTED void glGetProgramiv(GLuint program, GLenum name, GLint* value) {
    using Function = void (*)(GLuint, GLenum, GLint*);
    static const Function real = vexlo::test::driverGl<Function>("glGetProgramiv");
    real(program, name, value);
    // fetch_sub returns the value before it; with nth 2 the first link query goes 2 to 1 and
    // passes, the second goes 1 to 0 and fails, and later ones fall below 0 and pass. Only
    // link-status queries made while armed count down.
    if (name == LinkStatus && isArmed(glfault::Fault::FailNthLink) && linksLeft.fetch_sub(1) == 1) {
        *value = 0;
    }
}

EXPORTED GLenum glGetError() {
    using Function = GLenum (*)();
    static const Function real = vexlo::test::driverGl<Function>("glGetError");
    // The driver's query runs even when its answer is replaced, so the driver's own error is still
    // cleared.
    const GLenum error = real();
    return isArmed(glfault::Fault::EndlessErrors) ? OutOfMemory : error;
}
