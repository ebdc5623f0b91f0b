/*
 * Recognises a colour by parameter types: a hue or red type, then the next two type numbers, with
 * an optional alpha. For example, a hue at position 5 needs types 201 and 202 at positions 6 and
 * 7.
 */
#include "ColourGroup.h"

#include "FFGL.h"

namespace ffglhost {

namespace {

bool typeAt(const std::vector<ParamInfo>& params, size_t at, uint32_t type) {
    return at < params.size() && params[at].type == type;
}

}  // namespace

ColourGroup colourGroupAt(const std::vector<ParamInfo>& params, size_t at) {
    ColourGroup group;
    group.first = at;
    if (at >= params.size()) {
        return group;
    }
    const uint32_t type = params[at].type;
    if (type != FF_TYPE_HUE && type != FF_TYPE_RED) {
        return group;
    }
    if (!typeAt(params, at + 1, type + 1) || !typeAt(params, at + 2, type + 2)) {
        return group;
    }
    group.hsb = type == FF_TYPE_HUE;
    group.count = typeAt(params, at + 3, FF_TYPE_ALPHA) ? 4 : 3;
    return group;
}

}  // namespace ffglhost
