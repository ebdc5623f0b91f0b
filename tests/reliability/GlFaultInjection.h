// GL failures on demand for the plugin in this process. The test executable exports a few GL entry
// points under their real names; the plugin's loader asks the process for GL names before it asks
// EGL, so the plugin calls these, while the host keeps the driver's own pointers. Each forwards to
// the driver and, while its fault is armed, turns the answer into a failure.
#pragma once

namespace glfault {

enum class Fault {
    None,
    // Textures of the 16-bit float formats get no storage: the driver answers GL_INVALID_VALUE.
    RefuseFloatTextures,
    // Every framebuffer reports itself incomplete.
    IncompleteFramebuffers,
    // The link of the n-th program from now on reports failure (1 is the next one).
    FailNthLink,
    // Every error query answers GL_OUT_OF_MEMORY, as a context that was lost may do for ever.
    EndlessErrors,
};

void arm(Fault fault, int nth = 0);
void disarm();
// Calls of the plugin that reached one of the exported entry points; zero means the plugin does not
// go through them and the tests prove nothing.
long interceptedCalls();

}  // namespace glfault
