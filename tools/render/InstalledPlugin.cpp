#include <unistd.h>

#include <climits>
#include <filesystem>

#include "DefaultPlugin.h"

namespace render {

// The plugin is found where the install put it relative to the program, so a package unpacked under
// another root (a staging folder, a container's image) runs its own plugin, not the system's.
std::string defaultPluginPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return FFGL_RENDER_INSTALLED_PLUGIN;
    }
    const std::filesystem::path program(std::string(self, static_cast<size_t>(length)));
    return (program.parent_path() / FFGL_RENDER_PLUGIN_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace render
