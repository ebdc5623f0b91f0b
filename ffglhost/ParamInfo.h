// A plugin's parameter as a host reads it through plugMain: pure data, so rules built on it can be
// checked without a plugin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ffglhost {

struct ParamElement {
    std::string label;
    float value = 0.0f;
};

struct ParamInfo {
    uint32_t index = 0;
    std::string name;
    uint32_t type = 0;
    uint32_t usage = 0;
    float defaultValue = 0.0f;
    std::string defaultText;  // text and file parameters
    // The plugin's range in real units; 0..1 when the session keeps numbers normalised.
    float min = 0.0f;
    float max = 1.0f;
    std::string group;
    uint32_t elementCount = 0;
    std::vector<ParamElement> elements;  // option parameters
};

// Text and file parameters travel as C strings; every other kind as float bits.
bool isTextType(uint32_t type);

// The first buffer parameter with FFT usage (where hosts send the sound's spectrum), or nullptr.
const ParamInfo* findFftBuffer(const std::vector<ParamInfo>& params);

}  // namespace ffglhost
