// Emberplate's registration record and factory. The record is built during static initialisation,
// before a host can reach plugMain, and registers itself for the FFGL entry.
#include <string>

#include "Emberplate.h"
#include "PluginRegistration.h"

namespace {

FFResult createInstance(CFFGLPlugin** instance) {
    if (instance == nullptr) {
        return FF_FAIL;
    }
    *instance = new emberplate::Emberplate();
    return FF_SUCCESS;
}

// Hosts call it at de-initialisation; the plugin holds nothing process-wide that needs releasing.
FFResult deinitialiseLibrary() {
    return FF_SUCCESS;
}

const std::string makerName = "Vexlo";
const std::string makerWeb = "https://vexlo.example";

const fx::PluginRegistration registration(
    fx::PluginDescription::effect("Xr2M", "Vexlo Emberplate", createInstance)
        .version(1, 0)
        .description(
            "Thermal camera made of cells: warm parts glow, heat rises like flames, cold parts become a "
            "grid of dots. " +
            makerWeb)
        .about(makerName + " - " + makerWeb)
        .onDeinitialise(deinitialiseLibrary));

}  // namespace
