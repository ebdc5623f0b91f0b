#include "SoundProperties.h"

#include <obs-module.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FilterKeys.h"

namespace obsfilter {

namespace {

struct SoundSources {
    obs_source_t* parent;
    std::vector<std::string> names;
};

bool addSoundSource(void* param, obs_source_t* source) {
    SoundSources* sources = static_cast<SoundSources*>(param);
    const char* name = obs_source_get_name(source);
    if (source != sources->parent && name && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)) {
        sources->names.emplace_back(name);
    }
    return true;
}

}  // namespace

void addSoundProperties(obs_properties_t* props, obs_source_t* parent) {
    obs_property_t* list = obs_properties_add_list(props, keys::audioSource, obs_module_text("AudioSource"),
                                                   OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
    // Listed even for a source without sound, but not to be chosen: it is the default, and a value
    // the list lacks would show as an empty choice.
    const size_t self =
        obs_property_list_add_string(list, obs_module_text("AudioSource.Self"), keys::audioSourceSelf);
    if (parent && !(obs_source_get_output_flags(parent) & OBS_SOURCE_AUDIO)) {
        obs_property_list_item_disable(list, self, true);
    }
    obs_property_list_add_string(list, obs_module_text("AudioSource.None"), keys::audioSourceNone);
    // By name, as people look for them; OBS enumerates newest first.
    SoundSources sources{parent, {}};
    obs_enum_sources(addSoundSource, &sources);
    std::sort(sources.names.begin(), sources.names.end());
    for (const std::string& name : sources.names) {
        obs_property_list_add_string(list, name.c_str(), name.c_str());
    }

    obs_properties_add_float_slider(props, keys::bpm, obs_module_text("Tempo"), keys::minBpm, keys::maxBpm,
                                    0.1);
}

void setSoundDefaults(obs_data_t* settings) {
    obs_data_set_default_string(settings, keys::audioSource, keys::audioSourceSelf);
    obs_data_set_default_double(settings, keys::bpm, keys::defaultBpm);
}

}  // namespace obsfilter
