// The seam between the platform-neutral context set-up and one platform back end. Exactly one back end
// file defines createPlatformContext for each system (GlContextEgl.cpp on Linux, GlContextWgl.cpp on
// Windows).
#pragma once

#include "GlContext.h"

#include <glad/gl.h>

#include <memory>
#include <string>

namespace host {

// Creates a context, not yet current, and names the resolver for its GL entry points. Null with a
// readable reason in error on failure.
std::unique_ptr<GlContext> createPlatformContext(GLADloadfunc& resolver, std::string& error);

}  // namespace host
