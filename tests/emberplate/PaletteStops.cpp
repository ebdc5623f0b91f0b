/*
 * Reads the 36 palette stops out of the embedded shader text once and hands them out a ramp at a
 * time. parseStops finds the table's opening, then takes each following "vec3(" in turn and reads
 * three floats with strtof. Stop i lands in ramp i / 6 at slot i % 6, so stops 0 to 5 form
 * ThermalLow, 6 to 11 ThermalHigh, and so on in enum order.
 */
#include "PaletteStops.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace emberplate::test {
extern const char ThermalPaletteSource[];
}

namespace emberplate::model {

namespace {

// Prints the reason and aborts; being noreturn, the parse loop needs no value after any failure.
[[noreturn]] void unreadable(const char* why) {
    std::fprintf(stderr, "ThermalPalette.part.glsl: cannot read the palette stops: %s\n", why);
    std::abort();
}

// The table "const vec3 STOPS[36] = vec3[36](vec3(r, g, b), ...);" parsed stop by stop.
std::array<RampStops, RampCount> parseStops() {
    const std::string source = test::ThermalPaletteSource;
    const std::string start = "STOPS[36] = vec3[36](";
    size_t at = source.find(start);
    if (at == std::string::npos) {
        unreadable("no table STOPS[36]");
    }
    at += start.size();
    std::array<RampStops, RampCount> ramps{};
    for (int i = 0; i < RampCount * StopsPerRamp; ++i) {
        at = source.find("vec3(", at);
        if (at == std::string::npos) {
            unreadable("fewer than 36 stops");
        }
        // Steps past the five characters of "vec3(" so strtof starts at the first number.
        at += 5;
        Rgb& stop = ramps[i / StopsPerRamp][i % StopsPerRamp];
        for (int k = 0; k < 3; ++k) {
            const char* begin = source.c_str() + at;
            char* end = nullptr;
            stop[k] = std::strtof(begin, &end);
            if (end == begin) {
                unreadable("a stop that is not three numbers");
            }
            at += static_cast<size_t>(end - begin);
            while (at < source.size() && (source[at] == ',' || source[at] == ' ')) {
                ++at;
            }
        }
        // Three numbers must be followed straight by the closing parenthesis; a stop with a fourth
        // number fails here.
        if (source[at] != ')') {
            unreadable("a stop that is not three numbers");
        }
    }
    return ramps;
}

}  // namespace

const RampStops& rampStops(Ramp ramp) {
    // A function-local static: the text is parsed on the first call only, and every later call
    // indexes the same table.
    static const std::array<RampStops, RampCount> ramps = parseStops();
    return ramps[ramp];
}

}  // namespace emberplate::model
