// The sound ffgl-hostcheck plays to a plugin: a kick drum on every beat, as the tempo and bar phase
// a host with a running transport sends and as the spectrum it writes into an FFT buffer. Made with
// + - * / and floor only, which give the same bits on every system, so the Linux and Windows builds
// of the host hand the plugin the same numbers.
#pragma once

#include <vector>

namespace hostcheck {

// Position in the bar (0 to 1) at seconds, four beats to the bar.
float barPhase(double seconds, double bpm);

// Fills bins (its size is the buffer's element count) with the spectrum at seconds: on each beat the
// bins below 12 jump to 0.6 and fall away quadratically until the next beat, higher bins carry the
// same level falling with 12 / bin, bin 0 (the constant part) stays 0.
void kickSpectrum(double seconds, double bpm, std::vector<float>& bins);

}  // namespace hostcheck
