// The one place where the adapter sets the effect's time. Today the frame time travels as FFGL's
// SetTime (code 20), which effects that read their own clock ignore; a clock driven by the host
// replaces this function's body and nothing else.
#pragma once

#include <PluginLibrary.h>

namespace frei0r {

// On the GL thread, before the frame at that time is processed.
void setPluginTime(const ffglhost::PluginLibrary& plugin, FFInstanceID instance, double seconds);

}  // namespace frei0r
