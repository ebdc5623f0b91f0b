/*
 * Answers whether an FFGL parameter type holds text, counting file parameters as text.
 */
#include "ParamInfo.h"

#include "FFGL.h"

namespace ffglhost {

bool isTextType(uint32_t type) {
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

}  // namespace ffglhost
