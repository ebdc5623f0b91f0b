// The one GL context of a test process, from the headless host (EGL surfaceless, llvmpipe when there
// is no GPU). Drivers keep per-process state, and the plugin's GL verdict is per process anyway, so
// more contexts would test nothing more.
#pragma once

#include <GlContext.h>

#include <string>

namespace vexlo::test {

// Created on first use; null when no context can be made, with the reason in error.
ffglhost::GlContext* testGlContext(std::string& error);

// Makes the process's context current on the calling thread and drains stale GL errors; false with
// the reason added to the running test's failures.
bool makeTestGlContextCurrent();

}  // namespace vexlo::test
