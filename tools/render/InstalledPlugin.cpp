#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "DefaultPlugin.h"

namespace render {

// The plugin is looked for where the install put it relative to the program first, so a package
// unpacked under another root (a staging folder, a container's image) runs its own plugin; a program
// copied away from its plugin falls back to the install's absolute path.
std::string defaultPluginPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        const std::filesystem::path program(std::string(self, static_cast<size_t>(length)));
        const auto beside = (program.parent_path() / FFGL_RENDER_PLUGIN_FROM_PROGRAM).lexically_normal();
        std::error_code ignored;
        if (std::filesystem::is_regular_file(beside, ignored)) {
            return beside.string();
        }
    }
    return FFGL_RENDER_INSTALLED_PLUGIN;
}

}  // namespace render
