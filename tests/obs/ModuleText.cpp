// The tests link the filter's units without the module that gives them its locale: every text is its
// own key. Hidden, so that a test program that exports its symbols does not answer for the modules
// it loads.
#include <obs-module.h>

__attribute__((visibility("hidden"))) const char* obs_module_text(const char* lookup) {
    return lookup;
}
