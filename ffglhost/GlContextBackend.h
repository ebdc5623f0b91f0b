// The seam between the platform-neutral context set-up and one platform back end. Exactly one back end
// file defines createPlatformContext for each system (GlContextEgl.cpp on Linux, GlContextWgl.cpp on
// Windows).
#pragma once

#include <glad/gl.h>

#include <memory>
#include <string>

#include "GlContext.h"

namespace ffglhost {

// One step of the ladder of context versions that every back end walks, first to last.
struct ContextRequest {
    int major;  // 0: no version asked for, the driver's default
    int minor;
    const char* label;
};

// 4.1 core is what FFGL hosts give plugins. A driver told to report an older version refuses that
// request; the next ones still give the loader checks a context of the reported version.
inline constexpr ContextRequest ContextRequests[] = {
    {4, 1, "4.1 core"},
    {3, 3, "3.3 core"},
    {3, 2, "3.2 core"},
    {0, 0, "driver default"},
};

// Creates a context, not yet current, and names the resolver for its GL entry points. Null with a
// readable reason in error on failure.
std::unique_ptr<GlContext> createPlatformContext(GLADloadfunc& resolver, std::string& error);

}  // namespace ffglhost
