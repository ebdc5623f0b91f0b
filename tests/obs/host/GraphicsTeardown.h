// A look into OBS's graphics context at the moment obs_shutdown destroys it: every source is gone by
// then, so whatever GL object a filter left is still there to be found. libobs calls gs_destroy
// through its procedure linkage table; this program's definition runs the look, then libobs's own.
#pragma once

#include <functional>

namespace obstest {

// look runs with the graphics context current, once, at the next destruction of the graphics.
void lookAtGraphicsTeardown(std::function<void()> look);

}  // namespace obstest
