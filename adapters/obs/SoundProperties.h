// The filter's own properties: which sound feeds the effect's spectrum, and the tempo its beat runs
// at. Texts come from the module's locale.
#pragma once

#include <obs.h>

namespace obsfilter {

// parent is the filtered source, or null when the properties are asked without one.
void addSoundProperties(obs_properties_t* props, obs_source_t* parent);
void setSoundDefaults(obs_data_t* settings);

}  // namespace obsfilter
