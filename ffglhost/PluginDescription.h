// A plugin's identity as a host reads it through plugMain (codes 0 and 35): pure data, so that what
// hosts show of it can be built and checked without a plugin.
#pragma once

#include <cstdint>
#include <string>

namespace ffglhost {

struct PluginDescription {
    std::string name;         // at most 16 characters
    std::string uniqueId;     // 4 characters
    uint32_t pluginType = 0;  // FF_EFFECT, FF_SOURCE or FF_MIXER
    uint32_t apiMajor = 0;
    uint32_t apiMinor = 0;
    // The extended information (code 35); versions 0 and empty texts when the plugin gives none.
    bool extended = false;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    std::string description;
    std::string about;
};

// "Name (ID), effect, FFGL 2.1, version 1.0", then the description on a line of its own when there
// is one.
std::string summaryOf(const PluginDescription& plugin);

// The plugin's kind as a word: "effect", "source", "mixer".
const char* pluginTypeName(uint32_t type);

}  // namespace ffglhost
