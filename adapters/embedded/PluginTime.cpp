/*
 * Puts the library's clock and then the instance's FFGL time on one frame time.
 */
#include "PluginTime.h"

#include <PluginClock.h>

namespace embedded {

void setPluginTime(const ffglhost::PluginLibrary& plugin, FFInstanceID instance, double seconds) {
    ffglhost::PluginClock::setSeconds(seconds);
    plugin.setTime(instance, &seconds);
}

}  // namespace embedded
