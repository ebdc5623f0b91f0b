/*
 * Builds the filter's own sound properties and their defaults. There is a string list whose values
 * are keys::audioSourceSelf, keys::audioSourceNone or the names of other sources with audio, and a
 * tempo slider. The other sources are added through obs_enum_sources, with addAudioSource as the
 * callback, and a SourceList carries the list and the filtered source into it.
 */
#include "SoundProperties.h"

#include <obs-module.h>

#include "FilterKeys.h"

namespace obsfilter {

namespace {

// Handed to the enumeration callback as its void* parameter.
struct SourceList {
    obs_property_t* list;
    obs_source_t* parent;
};

bool addAudioSource(void* param, obs_source_t* source) {
    const SourceList* sources = static_cast<const SourceList*>(param);
    const char* name = obs_source_get_name(source);
    // The filtered source itself is left out, as are sources without a name and sources without
    // audio output.
    if (source != sources->parent && name && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO)) {
        obs_property_list_add_string(sources->list, name, name);
    }
    // Returning true keeps the enumeration going over the remaining sources.
    return true;
}

}  // namespace

void addSoundProperties(obs_properties_t* props, obs_source_t* parent) {
    obs_property_t* list = obs_properties_add_list(props, keys::audioSource, obs_module_text("AudioSource"),
                                                   OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
    // Self is offered when the properties are asked without a source, or when the filtered source
    // has audio of its own.
    if (!parent || (obs_source_get_output_flags(parent) & OBS_SOURCE_AUDIO)) {
        obs_property_list_add_string(list, obs_module_text("AudioSource.Self"), keys::audioSourceSelf);
    }
    obs_property_list_add_string(list, obs_module_text("AudioSource.None"), keys::audioSourceNone);
    SourceList sources{list, parent};
    obs_enum_sources(addAudioSource, &sources);

    obs_properties_add_float_slider(props, keys::bpm, obs_module_text("Tempo"), keys::minBpm, keys::maxBpm,
                                    0.1);
}

void setSoundDefaults(obs_data_t* settings) {
    obs_data_set_default_string(settings, keys::audioSource, keys::audioSourceSelf);
    obs_data_set_default_double(settings, keys::bpm, keys::defaultBpm);
}

}  // namespace obsfilter
