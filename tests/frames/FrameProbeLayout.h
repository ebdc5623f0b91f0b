// The probe effect's parameters, shared by the probe and the tests that drive it. Every row declares
// one host parameter, so a row's index is also its host index; "Audio FFT" follows the rows.
#pragma once

#include <cstdint>

namespace probe {

enum Row : uint32_t {
    Mode,
    ThrowOnFrame,
    Builds,
    Releases,
    Renders,
    FrameIndex,
    MaxU,
    MaxV,
    AudioLow,
    Restart,
    Step,
    RowCount
};

constexpr uint32_t AudioFft = RowCount;

// Values of "Mode".
enum ModeValue : uint32_t { Draw = 0, BuildFails = 1, BuildThrows = 2, ReleaseThrows = 3 };

}  // namespace probe
