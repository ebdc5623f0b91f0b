// The unit tests link the filter's units without the module that gives them its locale: every text
// is its own key.
#include <obs-module.h>

const char* obs_module_text(const char* lookup) {
    return lookup;
}
