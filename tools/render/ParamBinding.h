// Parameters as a plugin describes them through plugMain, and the translation of a user's
// "Name=Value" into the values a host sends: real units for ranged numbers (the host asks every range
// first, so the plugin expects them), the element value of an option chosen by its label, 0/1 for
// toggles and events, 0..1 for colour parts, text for text and file parameters. Pure data in and
// out, so the rules can be checked without a plugin.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ParamInfo.h"

namespace render {

using ffglhost::isTextType;
using ffglhost::ParamElement;
using ffglhost::ParamInfo;

// One value for the host to send.
struct ParamSet {
    uint32_t index = 0;
    float value = 0.0f;
    bool isText = false;
    std::string text;
    // An event goes back to 0 after the next frame, as a momentary button does.
    bool momentary = false;
};

// One tile of a contact sheet axis: the label it shows and what to send for it.
struct SheetValue {
    std::string label;
    std::vector<ParamSet> sets;
};

struct ParamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* typeName(uint32_t type);

// By exact name, else ignoring case; throws ParamError listing the valid names.
const ParamInfo& findParam(const std::vector<ParamInfo>& params, const std::string& name);

// "Name=Value"; throws ParamError naming the valid names, choices or range.
std::vector<ParamSet> resolveAssignment(const std::vector<ParamInfo>& params, const std::string& assignment);
std::vector<ParamSet> resolveValue(const std::vector<ParamInfo>& params, const ParamInfo& param,
                                   const std::string& value);

// "Name" (an option: every choice; a toggle: off and on) or "Name=v1,v2,...".
std::vector<SheetValue> sheetValues(const std::vector<ParamInfo>& params, const std::string& axis);

// What --list prints: one line per parameter.
std::string describeParams(const std::vector<ParamInfo>& params);

}  // namespace render
