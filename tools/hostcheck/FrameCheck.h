// The render command of ffgl-hostcheck: one instance of a plugin driven through plugMain as an FFGL
// host drives it, in a context of the host's own, with the first frame kept for comparison.
#pragma once

#include <ostream>

#include "CheckOptions.h"

namespace hostcheck {

constexpr int ExitRendered = 0;
constexpr int ExitError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitRefused = 3;

// Prints a summary to out and problems to err; answers one of the exit codes above.
int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hostcheck
