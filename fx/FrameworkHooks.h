// The framework's side of the entry: every plugin built on FxPlugin passes these with its
// registration record, so that the entry loads GL and reports range queries without knowing fx.
#pragma once

#include "CFFGLPluginInfo.h"
#include "GlLoader.h"
#include "ParamTypes.h"

namespace fx {

inline constexpr FFGLFrameworkHooks frameworkHooks{gl::loadGl, noteHostUsesRanges};

}  // namespace fx
