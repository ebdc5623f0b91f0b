// Sees, per context, which vertex-array and framebuffer names a loaded plugin makes, binds and
// deletes. The test executable exports GL functions of those names; the plugin's loader asks
// dlsym(RTLD_DEFAULT) first, so its calls land here and go on to the driver's functions, while the
// host's own calls (its glad loads through eglGetProcAddress) pass by unseen.
//
// Framebuffers are per context by the GL specification, but Mesa shares them within a share group.
// While recording, glIsFramebuffer answers as a conforming driver would: a framebuffer the plugin
// made in another context does not exist in this one.
#pragma once

#include <EGL/egl.h>

#include <cstddef>
#include <string>
#include <vector>

namespace frames {

enum class ContainerKind { VertexArray, Framebuffer };

// Starts a new record; the calls before it are forgotten.
void startRecordingContainers();
// Ends recording: calls pass through unseen again.
void stopRecordingContainers();
// The host destroyed the context: its containers went with it, and a later context may get its handle.
void recordContextDestroyed(EGLContext context);
// Calls that bound or deleted, in one context, a name the plugin made in another, or that deleted a
// name the plugin never made in that context.
std::vector<std::string> containerFaults();
// How many names of the kind the plugin made in the context and has not deleted.
size_t liveContainers(EGLContext context, ContainerKind kind);

}  // namespace frames
