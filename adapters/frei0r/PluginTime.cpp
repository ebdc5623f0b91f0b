/*
 * Sets each frame's time twice: first on the shared plugin clock, then through the instance's
 * SetTime.
 */
#include "PluginTime.h"

#include <PluginClock.h>

namespace frei0r {

void setPluginTime(const ffglhost::PluginLibrary& plugin, FFInstanceID instance, double seconds) {
    ffglhost::PluginClock::setSeconds(seconds);
    plugin.setTime(instance, &seconds);
}

}  // namespace frei0r
