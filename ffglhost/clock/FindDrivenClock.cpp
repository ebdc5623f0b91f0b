/*
 * Finds the driven-clock entry whose symbol matches a name exactly, by linear search; null when
 * none does.
 */
#include <cstring>

#include "DrivenClocks.h"

namespace ffglhost::clockimports {

const DrivenClock* findDrivenClock(const char* symbol) {
    for (const auto& clock : drivenClocks()) {
        if (std::strcmp(clock.symbol, symbol) == 0) {
            return &clock;
        }
    }
    return nullptr;
}

}  // namespace ffglhost::clockimports
