#pragma once

#include <string>

namespace render {

// The FFGL library the command runs when no --plugin is given. The build tree's program and the
// installed one are linked with different definitions, so neither carries the other's path.
std::string defaultPluginPath();

}  // namespace render
