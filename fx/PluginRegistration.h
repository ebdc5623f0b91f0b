// How a plugin built on FxPlugin registers itself with the entry: one static PluginRegistration,
// made from a PluginDescription whose fields are set by name. The registration puts the framework's
// hooks on the record itself; a record without them would leave every instance without GL and every
// frame failing, and nothing would say why.
#pragma once

#include <string>

#include "CFFGLPluginInfo.h"

namespace fx {

class PluginDescription {
public:
    // An effect draws over the host's video input; a source draws without one. The unique ID takes
    // four characters, the name sixteen; longer ones are cut there.
    static PluginDescription effect(std::string uniqueId, std::string name, FPCREATEINSTANCEGL factory);
    static PluginDescription source(std::string uniqueId, std::string name, FPCREATEINSTANCEGL factory);

    // The plugin's own version; 1.0 unless set.
    PluginDescription& version(FFUInt32 major, FFUInt32 minor);
    PluginDescription& description(std::string text);
    PluginDescription& about(std::string text);
    // Runs when the host de-initialises the plugin (code 2), after the prototype is gone.
    PluginDescription& onDeinitialise(FPDEINITIALISELIB hook);

private:
    friend class PluginRegistration;
    PluginDescription(FFUInt32 kind, std::string uniqueId, std::string name, FPCREATEINSTANCEGL factory);

    FFUInt32 kind;
    std::string uniqueId;
    std::string name;
    FPCREATEINSTANCEGL factory;
    FFUInt32 majorVersion = 1;
    FFUInt32 minorVersion = 0;
    std::string descriptionText;
    std::string aboutText;
    FPDEINITIALISELIB deinitialise = nullptr;
};

// Registers the plugin for the entry while it lives: define exactly one, static, per library.
class PluginRegistration {
public:
    explicit PluginRegistration(const PluginDescription& plugin);

private:
    CFFGLPluginInfo record;
};

}  // namespace fx
