// Resolution and one-time loading of the OpenGL entry points. Every GL call of the plugin goes
// through the pointers that the load fills.
#pragma once

namespace fx::gl {

using GlProc = void (*)();

// Address of a GL entry point in the current process, or null.
GlProc glProcAddress(const char* name);

// Loads the entry points once per process and judges the current context (3.3 or newer). The verdict
// is final: later calls answer it without touching GL. A call with no context current on its thread
// makes no verdict: it answers false, and the next call tries again. Safe from any thread: callers
// that arrive during the load wait for it and share its verdict.
bool loadGl();

// True once a load succeeded; never loads and makes no GL call.
bool glLoaded();

// True when the current context offers the extension (a full name, such as "GL_EXT_foo"). Asks GL
// every time: call it when objects are made, not per frame.
bool hasExtension(const char* name);

}  // namespace fx::gl
