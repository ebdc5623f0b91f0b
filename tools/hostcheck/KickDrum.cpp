/*
 * Computes the bar phase and a kick-drum spectrum from elapsed seconds and tempo, using only floor
 * and plain arithmetic.
 */
#include "KickDrum.h"

#include <cmath>

namespace hostcheck {

namespace {

double fraction(double value) {
    return value - std::floor(value);
}

}  // namespace

float barPhase(double seconds, double bpm) {
    return static_cast<float>(fraction(seconds * bpm / 240.0));
}

void kickSpectrum(double seconds, double bpm, std::vector<float>& bins) {
    // At 120 bpm and 0.25 s the beat fraction is 0.5, so fall is 0.5 and the level is 0.15.
    const double fall = 1.0 - fraction(seconds * bpm / 60.0);
    const auto level = static_cast<float>(0.6 * fall * fall);
    for (size_t bin = 0; bin < bins.size(); ++bin) {
        bins[bin] = bin == 0 ? 0.0f : bin < 12 ? level : level * 12.0f / static_cast<float>(bin);
    }
}

}  // namespace hostcheck
