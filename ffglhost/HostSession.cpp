#include "HostSession.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FixedText.h"

namespace ffglhost {

namespace {

// A bare name would send the loader searching the library path instead of opening this file; the
// Windows loader looks beside the program and in the working folder first anyway.
std::string loaderPath(const std::string& path) {
#if defined(_WIN32)
    return path;
#else
    return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

std::string textOrEmpty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

PluginDescription describe(const PluginInfoStruct& info, const PluginExtendedInfoStruct* extended) {
    PluginDescription plugin;
    plugin.name = fixedText(info.PluginName, sizeof info.PluginName);
    plugin.uniqueId = fixedText(info.PluginUniqueID, sizeof info.PluginUniqueID);
    plugin.pluginType = info.PluginType;
    plugin.apiMajor = info.APIMajorVersion;
    plugin.apiMinor = info.APIMinorVersion;
    if (extended != nullptr) {
        plugin.extended = true;
        plugin.majorVersion = extended->PluginMajorVersion;
        plugin.minorVersion = extended->PluginMinorVersion;
        plugin.description = textOrEmpty(extended->Description);
        plugin.about = textOrEmpty(extended->About);
    }
    return plugin;
}

}  // namespace

HostSession::~HostSession() {
    close();
}

bool HostSession::open(const std::string& path, const SessionOptions& options) {
    close();
    lastError.clear();
    // The loader's own message for a missing file names no reason; this one does.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        return fail("cannot read plugin '" + path + "': " + std::strerror(errno));
    }
    if (!plugin.load(loaderPath(path))) {
        return fail(plugin.error());
    }
    // dlopen has already run the library's static constructors, on the wall clock; from here on,
    // every plugMain call reads the host's time, initialisation included.
    if (options.time == PluginTime::Driven) {
        clock.drive(plugin.nativeHandle());
    }
    const PluginInfoStruct* info = plugin.getInfo();
    if (info == nullptr) {
        return fail("'" + path + "' is not an FFGL 2.x plugin (it answers no plugin information)");
    }
    // Only major version 2 promises the codes this host speaks: a later major may number them anew.
    if (info->APIMajorVersion != 2) {
        return fail("'" + path + "' speaks FFGL " + std::to_string(info->APIMajorVersion) + "." +
                    std::to_string(info->APIMinorVersion) + "; this host speaks FFGL 2.x");
    }
    if (options.accepts == Accepts::OneInputOrSource) {
        const FFUInt32 inputs = plugin.caps(FF_CAP_MINIMUM_INPUT_FRAMES);
        const bool effect = info->PluginType == FF_EFFECT && inputs == 1;
        const bool source = info->PluginType == FF_SOURCE && inputs == 0;
        if (!effect && !source) {
            return fail("'" + path + "' is neither an effect with one input nor a source");
        }
    }
    if (options.log != nullptr && plugin.hasSetLogCallback()) {
        plugin.setLogCallback(options.log);
    }
    if (plugin.initialise() != FF_SUCCESS) {
        return fail("plugin '" + path + "' refused to initialise (code 34)");
    }
    initialised = true;
    described = describe(*info, plugin.getExtendedInfo());
    summaryText = summaryOf(described);
    observer = options.observer;
    return readParams(options.units);
}

void HostSession::close() {
    for (const std::unique_ptr<HostInstance>& instance : made) {
        instance->destroy();
    }
    made.clear();
    if (initialised) {
        plugin.deinitialise();
        initialised = false;
    }
    // The clock holds a reference of its own on the library: let go of it before unloading.
    clock.undo();
    plugin.unload();
    observer = nullptr;
    described = PluginDescription{};
    summaryText.clear();
    parameters.clear();
}

bool HostSession::fail(const std::string& message) {
    close();
    lastError = message;
    return false;
}

bool HostSession::readParams(Units units) {
    const FFUInt32 count = plugin.numParameters();
    if (count == FF_FAIL) {
        return fail("the plugin does not say how many parameters it has");
    }
    std::vector<RangeStruct> ranges(count, RangeStruct{0.0f, 1.0f});
    if (units == Units::Real) {
        // Every range before any value: from the first answer on, the plugin speaks real units.
        for (FFUInt32 i = 0; i < count; ++i) {
            RangeStruct range{0.0f, 1.0f};
            if (plugin.range(i, range) == FF_SUCCESS) {
                ranges[i] = range;
            }
        }
    }
    parameters.reserve(count);
    for (FFUInt32 i = 0; i < count; ++i) {
        ParamInfo p;
        p.index = i;
        const char* name = plugin.parameterName(i);
        p.name = name != nullptr ? name : "#" + std::to_string(i);
        p.type = plugin.parameterType(i);
        const FFUInt32 usage = plugin.usage(i);
        p.usage = usage == FF_FAIL ? FFUInt32(FF_USAGE_STANDARD) : usage;
        p.min = ranges[i].min;
        p.max = ranges[i].max;
        if (isTextType(p.type)) {
            const char* text = plugin.defaultText(i);
            p.defaultText = text != nullptr ? text : "";
        } else {
            p.defaultValue = plugin.defaultFloat(i);
        }
        char group[256] = {};
        if (plugin.group(i, group, sizeof group - 1) == FF_SUCCESS) {
            p.group = group;
        }
        if (p.type == FF_TYPE_OPTION || p.type == FF_TYPE_BUFFER) {
            const FFUInt32 elements = plugin.numElements(nullptr, i);
            p.elementCount = elements == FF_FAIL ? 0 : elements;
        }
        if (p.type == FF_TYPE_OPTION) {
            for (FFUInt32 e = 0; e < p.elementCount; ++e) {
                const char* label = plugin.elementName(nullptr, i, e);
                p.elements.push_back(
                    {label != nullptr ? label : std::to_string(e), plugin.elementValue(nullptr, i, e)});
            }
        }
        parameters.push_back(std::move(p));
    }
    return true;
}

const ParamInfo* HostSession::find(const std::string& name) const {
    for (const ParamInfo& p : parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

HostInstance* HostSession::instantiate(uint32_t width, uint32_t height) {
    auto instance = std::make_unique<HostInstance>(plugin, observer);
    if (!instance->create(width, height)) {
        return nullptr;
    }
    made.push_back(std::move(instance));
    return made.back().get();
}

}  // namespace ffglhost
