// In a sanitized build, libraries stay loaded until the process ends: OBS unloads its modules in
// obs_shutdown, and the leak check at exit could then name no function of theirs, ours included.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int dlclose(void*) noexcept { return 0; }
