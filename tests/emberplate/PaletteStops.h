// The six-stop colour ramps of the thermal display, read from the shader's own text (embedded in the
// test at build time from the same .glsl file the effect builds): the model predicts pixels from the
// very numbers the effect draws with.
#pragma once

#include <array>

namespace emberplate::model {

using Rgb = std::array<float, 3>;

// Thermal's lower and upper halves, Iron, Arctic, Toxic, Night Vision: six stops each.
enum Ramp { ThermalLow, ThermalHigh, IronRamp, ArcticRamp, ToxicRamp, NightRamp, RampCount };
constexpr int StopsPerRamp = 6;

using RampStops = std::array<Rgb, StopsPerRamp>;

// The stops of one ramp. Aborts the test run with a message when the shader's table cannot be read,
// since every palette prediction would be meaningless.
const RampStops& rampStops(Ramp ramp);

}  // namespace emberplate::model
