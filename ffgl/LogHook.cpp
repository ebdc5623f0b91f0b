#include <atomic>

#include "FfglExport.h"

namespace {

// The host may hand its log function over from any thread at any time. Nothing in the plugin logs:
// failures reach the host only as result codes, so the slot is kept and never called.
std::atomic<FFGLLogFunction> hostLog{nullptr};

}  // namespace

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFGLLogFunction logFunction) {
    hostLog.store(logFunction);
}
