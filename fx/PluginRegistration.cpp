/*
 * Builds a plugin's description with chainable setters, then turns it into the entry's
 * registration record. The API version, the plugin's own version, its kind, its texts, its
 * deinitialise hook and the framework hooks all go into that record.
 */
#include "PluginRegistration.h"

#include <utility>

#include "GlLoader.h"
#include "ParamTypes.h"

namespace fx {
namespace {

// The FFGL version the entry (ffgl/) speaks, whatever the plugin.
constexpr FFUInt32 ApiMajorVersion = 2;
constexpr FFUInt32 ApiMinorVersion = 1;

// Lets the entry load GL and set the ranges flag through these two functions.
constexpr FFGLFrameworkHooks frameworkHooks{gl::loadGl, noteHostUsesRanges};

}  // namespace

PluginDescription::PluginDescription(FFUInt32 kind, std::string uniqueId, std::string name,
                                     FPCREATEINSTANCEGL factory)
    : kind(kind), uniqueId(std::move(uniqueId)), name(std::move(name)), factory(factory) {}

// The only difference between effect and source is the kind passed on, FF_EFFECT here and
// FF_SOURCE below.
PluginDescription PluginDescription::effect(std::string uniqueId, std::string name,
                                            FPCREATEINSTANCEGL factory) {
    return PluginDescription(FF_EFFECT, std::move(uniqueId), std::move(name), factory);
}

PluginDescription PluginDescription::source(std::string uniqueId, std::string name,
                                            FPCREATEINSTANCEGL factory) {
    return PluginDescription(FF_SOURCE, std::move(uniqueId), std::move(name), factory);
}

// Each setter returns *this so that calls can be chained onto effect or source.
PluginDescription& PluginDescription::version(FFUInt32 major, FFUInt32 minor) {
    majorVersion = major;
    minorVersion = minor;
    return *this;
}

PluginDescription& PluginDescription::description(std::string text) {
    descriptionText = std::move(text);
    return *this;
}

PluginDescription& PluginDescription::about(std::string text) {
    aboutText = std::move(text);
    return *this;
}

PluginDescription& PluginDescription::onDeinitialise(FPDEINITIALISELIB hook) {
    deinitialise = hook;
    return *this;
}

// Hands the record pointers into the description's strings, not copies made here.
PluginRegistration::PluginRegistration(const PluginDescription& plugin)
    : record(plugin.factory, plugin.uniqueId.c_str(), plugin.name.c_str(), ApiMajorVersion, ApiMinorVersion,
             plugin.majorVersion, plugin.minorVersion, plugin.kind, plugin.descriptionText.c_str(),
             plugin.aboutText.c_str(), 0, nullptr, nullptr, plugin.deinitialise, frameworkHooks) {}

}  // namespace fx
