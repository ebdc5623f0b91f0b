// The effect's parameters as OBS properties and their defaults, from the parameters as the host
// session read them in real units (SettingLayout says which setting each one gets). Parameters of one
// FFGL group share a property group, placed where the group's first parameter stands.
#pragma once

#include <ParamInfo.h>
#include <obs-properties.h>

#include <vector>

namespace obsfilter {

// Each event gets a button named after it; pressing it calls onEvent, whose property argument names
// the event (obs_property_name).
void addEffectProperties(obs_properties_t* props, const std::vector<ffglhost::ParamInfo>& params,
                         obs_property_clicked_t onEvent);

void setEffectDefaults(obs_data_t* settings, const std::vector<ffglhost::ParamInfo>& params);

// The slider step for a range: the power of ten that cuts it into at least a thousand steps.
double sliderStep(float min, float max);

}  // namespace obsfilter
