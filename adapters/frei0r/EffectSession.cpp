/*
 * Loads an FFGL library, checks its version and kind, initialises it, and reads its name and
 * parameters into an EffectDescription. open keeps a fixed order: load, drive the clock, check the
 * info and input count, initialise, then describe. Any failure goes through fail, which undoes the
 * steps taken so far, so a failed session holds no loaded library. The destructor de-initialises
 * only when open got that far, as the initialised flag records.
 */
#include "EffectSession.h"

#include <cstring>

namespace frei0r {

namespace {

// Fixed-size, not necessarily terminated fields of the plugin's records.
std::string fixedText(const char* text, size_t size) {
    // strnlen stops at size, so a 16-character name that fills its field without a terminator
    // still yields those 16 characters and nothing past them.
    return std::string(text, strnlen(text, size));
}

std::string textOrEmpty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

EffectSession::~EffectSession() {
    if (initialised) {
        plugin.deinitialise();
    }
}

// Returns false so callers can write return fail(...); it de-initialises while the library is
// still loaded, and lets the clock go before the library is unloaded.
bool EffectSession::fail(std::string reason) {
    lastError = std::move(reason);
    if (initialised) {
        plugin.deinitialise();
        initialised = false;
    }
    clock.undo();
    plugin.unload();
    return false;
}

bool EffectSession::open(const std::string& path) {
    lastError.clear();
    if (!plugin.load(path)) {
        return fail(plugin.error());
    }
    // Before the plugin's first call, so that whatever time it notes while initialising is the
    // frame time too. A library that cannot be driven still opens, on the wall clock.
    clock.drive(plugin.nativeHandle());
    const PluginInfoStruct* info = plugin.getInfo();
    if (info == nullptr) {
        return fail("the plugin answers no plugin information");
    }
    if (info->APIMajorVersion != 2) {
        return fail("the plugin speaks FFGL " + std::to_string(info->APIMajorVersion) + "." +
                    std::to_string(info->APIMinorVersion) + ", not 2.x");
    }
    // An effect must ask for exactly one input frame and a source for none; an effect that needs
    // two inputs is turned away here.
    const FFUInt32 inputs = plugin.caps(FF_CAP_MINIMUM_INPUT_FRAMES);
    const bool effect = info->PluginType == FF_EFFECT && inputs == 1;
    const bool source = info->PluginType == FF_SOURCE && inputs == 0;
    if (!effect && !source) {
        return fail("the plugin is neither an effect with one input nor a source");
    }
    if (plugin.initialise() != FF_SUCCESS) {
        return fail("the plugin refused initialisation");
    }
    initialised = true;

    // Reset so that a second open on the same session keeps no field of an earlier plugin.
    described = EffectDescription{};
    described.name = fixedText(info->PluginName, sizeof(info->PluginName));
    described.pluginType = info->PluginType;
    if (const PluginExtendedInfoStruct* extended = plugin.getExtendedInfo()) {
        described.majorVersion = extended->PluginMajorVersion;
        described.minorVersion = extended->PluginMinorVersion;
        described.description = textOrEmpty(extended->Description);
        described.about = textOrEmpty(extended->About);
    }
    readParams();
    return true;
}

void EffectSession::readParams() {
    const FFUInt32 count = plugin.numParameters();
    // A plugin that cannot report its parameter count is left with an empty parameter list.
    if (count == FF_FAIL) {
        return;
    }
    // Ranges first: from the first range query on, the plugin takes and answers real units.
    std::vector<RangeStruct> ranges(count, RangeStruct{0.0f, 1.0f});
    for (FFUInt32 i = 0; i < count; ++i) {
        plugin.range(i, ranges[i]);
    }
    for (FFUInt32 i = 0; i < count; ++i) {
        EffectParam param;
        param.index = i;
        param.type = plugin.parameterType(i);
        param.name = textOrEmpty(plugin.parameterName(i));
        char group[256] = {};
        // One byte of the zero-filled buffer is held back, so the text stays terminated even when
        // the plugin fills everything it was offered.
        if (plugin.group(i, group, sizeof(group) - 1) == FF_SUCCESS) {
            param.group = group;
        }
        param.min = ranges[i].min;
        param.max = ranges[i].max;
        // Text and file parameters carry a string default; every other type carries a float.
        if (param.type == FF_TYPE_TEXT || param.type == FF_TYPE_FILE) {
            param.defaultText = textOrEmpty(plugin.defaultText(i));
        } else {
            param.defaultValue = plugin.defaultFloat(i);
        }
        if (param.type == FF_TYPE_OPTION) {
            const FFUInt32 elements = plugin.numElements(nullptr, i);
            // A failed element count ends the loop before any element is read, so the option gets
            // no labels or values.
            for (FFUInt32 e = 0; elements != FF_FAIL && e < elements; ++e) {
                param.optionLabels.push_back(textOrEmpty(plugin.elementName(nullptr, i, e)));
                param.optionValues.push_back(plugin.elementValue(nullptr, i, e));
            }
        }
        described.params.push_back(std::move(param));
    }
}

}  // namespace frei0r
