/*
 * Answers the plugin path that FFGL_RENDER_BUILT_PLUGIN fixes at build time.
 */
#include "DefaultPlugin.h"

namespace render {

std::string defaultPluginPath() {
    return FFGL_RENDER_BUILT_PLUGIN;
}

}  // namespace render
