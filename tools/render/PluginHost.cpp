/*
 * Loads an FFGL plugin file, accepts it only as an initialised 2.x effect, and records a short
 * identity and the parameter list for the render command. The constructor checks in order:
 * readable file, loadable library, plugin information, effect type, then initialisation.
 * initialised_ is set only after initialisation succeeds, and that flag is what lets the
 * destructor de-initialise. readParams then asks every range before anything else and builds the
 * ParamInfo list that params() returns.
 */
#include "PluginHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace render {

namespace {

// The name and ID in the plugin information are fixed-size arrays that need not end in a
// terminator, so the copy stops at the first NUL or at size, whichever comes first.
std::string fixedText(const char* text, size_t size) {
    size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    return std::string(text, n);
}

const char* pluginTypeName(FFUInt32 type) {
    switch (type) {
        case FF_EFFECT:
            return "effect";
        case FF_SOURCE:
            return "source";
        case FF_MIXER:
            return "mixer";
        default:
            return "unknown type";
    }
}

}  // namespace

PluginHost::PluginHost(const std::string& path) {
    // Opening the file first gives a message with the system's reason, such as a missing file,
    // before the loader's own error text applies; the descriptor is closed at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read plugin '" + path + "': " + std::strerror(errno));
    ::close(fd);
    // A bare name would send the loader searching the library path instead of opening this file.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    if (!library_.load(file)) throw std::runtime_error(library_.error());
    const PluginInfoStruct* info = library_.getInfo();
    // A null information block or a major version below 2 is rejected before any other field is
    // read.
    if (info == nullptr || info->APIMajorVersion < 2)
        throw std::runtime_error("'" + path +
                                 "' is not an FFGL 2.x plugin (it answers no 2.x plugin information)");
    if (info->PluginType != FF_EFFECT)
        throw std::runtime_error("'" + path + "' is a " + pluginTypeName(info->PluginType) +
                                 " plugin; this command runs effects that take one input");
    if (library_.initialise() != FF_SUCCESS)
        throw std::runtime_error("plugin '" + path + "' refused to initialise (code 34)");
    initialised_ = true;
    summary_ = fixedText(info->PluginName, sizeof info->PluginName) + " (" +
               fixedText(info->PluginUniqueID, sizeof info->PluginUniqueID) + "), " +
               pluginTypeName(info->PluginType) + ", FFGL " + std::to_string(info->APIMajorVersion) + "." +
               std::to_string(info->APIMinorVersion);
    if (const PluginExtendedInfoStruct* ext = library_.getExtendedInfo()) {
        summary_ += ", version " + std::to_string(ext->PluginMajorVersion) + "." +
                    std::to_string(ext->PluginMinorVersion);
        if (ext->Description != nullptr && *ext->Description != '\0')
            summary_ += "\n" + std::string(ext->Description);
    }
    // A constructor that throws never runs the destructor, so a failure while reading parameters
    // must de-initialise here before rethrowing.
    try {
        readParams();
    } catch (...) {
        library_.deinitialise();
        throw;
    }
}

PluginHost::~PluginHost() {
    if (initialised_) library_.deinitialise();
}

void PluginHost::readParams() {
    FFUInt32 count = library_.numParameters();
    if (count == FF_FAIL) throw std::runtime_error("the plugin does not say how many parameters it has");
    // Ranges first, for every parameter: from here on the plugin takes and answers real units.
    std::vector<RangeStruct> ranges(count, RangeStruct{0.0f, 1.0f});
    for (FFUInt32 i = 0; i < count; ++i) {
        RangeStruct r{0.0f, 1.0f};
        // A range the plugin does not answer stays 0 to 1.
        if (library_.range(i, r) == FF_SUCCESS) ranges[i] = r;
    }
    for (FFUInt32 i = 0; i < count; ++i) {
        ParamInfo p;
        p.index = i;
        const char* name = library_.parameterName(i);
        // An unnamed parameter is called "#" followed by its index, e.g. "#3".
        p.name = name != nullptr ? name : "#" + std::to_string(i);
        p.type = library_.parameterType(i);
        FFUInt32 usage = library_.usage(i);
        // A failed usage query counts as standard use.
        p.usage = usage == FF_FAIL ? FF_USAGE_STANDARD : usage;
        p.min = ranges[i].min;
        p.max = ranges[i].max;
        if (isTextType(p.type)) {
            const char* text = library_.defaultText(i);
            p.defaultText = text != nullptr ? text : "";
        } else {
            p.defaultValue = library_.defaultFloat(i);
        }
        // Zero-filled and offered one byte short, so the group text stays terminated even when the
        // plugin fills every byte it is given.
        char group[256] = {};
        if (library_.group(i, group, sizeof group - 1) == FF_SUCCESS) p.group = group;
        // Element counts are asked only for options and buffers; a failed count gives 0, which
        // leaves an option with no choices.
        if (p.type == FF_TYPE_OPTION || p.type == FF_TYPE_BUFFER) {
            FFUInt32 elements = library_.numElements(nullptr, i);
            p.elementCount = elements == FF_FAIL ? 0 : elements;
        }
        if (p.type == FF_TYPE_OPTION)
            for (FFUInt32 e = 0; e < p.elementCount; ++e) {
                // An unlabelled element is named by its position, e.g. "2".
                const char* label = library_.elementName(nullptr, i, e);
                p.elements.push_back(
                    {label != nullptr ? label : std::to_string(e), library_.elementValue(nullptr, i, e)});
            }
        params_.push_back(std::move(p));
    }
}

}  // namespace render
