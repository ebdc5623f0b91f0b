/*
 * Looks up a GL function through eglGetProcAddress and aborts if nothing comes back or if the
 * answer is the executable's own export that dlsym(RTLD_DEFAULT) finds.
 */
#include "DriverGlFunction.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace vexlo::test {

void* driverGlFunction(const char* name) {
    void* function = reinterpret_cast<void*>(eglGetProcAddress(name));
    if (function == nullptr || function == dlsym(RTLD_DEFAULT, name)) {
        std::fprintf(stderr, "no driver function %s to forward to\n", name);
        std::abort();
    }
    return function;
}

}  // namespace vexlo::test
