/*
 * Answers which parameter types travel as text, and finds the first FFT buffer parameter by a scan
 * in plugin order.
 */
#include "ParamInfo.h"

#include "FFGL.h"

namespace ffglhost {

bool isTextType(uint32_t type) {
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

const ParamInfo* findFftBuffer(const std::vector<ParamInfo>& params) {
    for (const ParamInfo& p : params) {
        if (p.type == FF_TYPE_BUFFER && p.usage == FF_USAGE_FFT) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace ffglhost
