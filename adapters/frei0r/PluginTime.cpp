#include "PluginTime.h"

namespace frei0r {

void setPluginTime(const ffglhost::PluginLibrary& plugin, FFInstanceID instance, double seconds) {
    plugin.setTime(instance, &seconds);
}

}  // namespace frei0r
