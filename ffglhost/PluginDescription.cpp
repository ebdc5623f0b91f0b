/*
 * Builds the text hosts show for a plugin's identity and names its type; both functions depend
 * only on their arguments.
 */
#include "PluginDescription.h"

#include "FFGL.h"

namespace ffglhost {

std::string summaryOf(const PluginDescription& plugin) {
    std::string text = plugin.name + " (" + plugin.uniqueId + "), " + pluginTypeName(plugin.pluginType) +
                       ", FFGL " + std::to_string(plugin.apiMajor) + "." + std::to_string(plugin.apiMinor);
    // Version and description appear only with extended information, and a blank description adds
    // no empty line.
    if (plugin.extended) {
        text +=
            ", version " + std::to_string(plugin.majorVersion) + "." + std::to_string(plugin.minorVersion);
        if (!plugin.description.empty()) {
            text += "\n" + plugin.description;
        }
    }
    return text;
}

const char* pluginTypeName(uint32_t type) {
    switch (type) {
        case FF_EFFECT:
            return "effect";
        case FF_SOURCE:
            return "source";
        case FF_MIXER:
            return "mixer";
        // Any code besides the three reads as "unknown type" rather than failing.
        default:
            return "unknown type";
    }
}

}  // namespace ffglhost
