// The driver's GL function of a name the test executable exports itself. Those exports catch the
// loaded plugin's calls (its loader asks dlsym(RTLD_DEFAULT) first) and pass each one on to the
// driver's function, which only eglGetProcAddress still finds.
#pragma once

namespace vexlo::test {

// Aborts when the driver has no function of the name, or when the resolver answers with the export
// itself: the export would call itself for ever.
void* driverGlFunction(const char* name);

template <typename Function>
Function driverGl(const char* name) {
    return reinterpret_cast<Function>(driverGlFunction(name));
}

}  // namespace vexlo::test
