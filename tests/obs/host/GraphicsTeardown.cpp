/*
 * Keeps one pending look in a function-local static and interposes gs_destroy. The next
 * destruction takes the look, clears it, runs it inside the dying context, and then calls libobs's
 * gs_destroy.
 */
#include "GraphicsTeardown.h"

#include <dlfcn.h>
#include <obs.h>

#include <utility>

namespace obstest {

namespace {

std::function<void()>& pendingLook() {
    static std::function<void()> look;
    return look;
}

}  // namespace

void lookAtGraphicsTeardown(std::function<void()> look) {
    pendingLook() = std::move(look);
}

}  // namespace obstest

extern "C" __attribute__((visibility("default"))) void gs_destroy(graphics_t* graphics) {
    // The look is taken and cleared before it runs, so it runs at most once even if gs_destroy is
    // reached again.
    std::function<void()> look = std::move(obstest::pendingLook());
    obstest::pendingLook() = nullptr;
    if (look && graphics) {
        gs_enter_context(graphics);
        look();
        gs_leave_context();
    }
    using Destroy = void (*)(graphics_t*);
    // RTLD_NEXT finds the next gs_destroy after this executable in lookup order, which is libobs's
    // own.
    reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "gs_destroy"))(graphics);
}
