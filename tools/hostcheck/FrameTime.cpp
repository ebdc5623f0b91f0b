/*
 * Sends each frame's host time to one instance, and with a tempo also the beat and a kick-drum
 * spectrum. The constructor prints the clock mode and, when a beat is asked for, finds the
 * plugin's FFT buffer and sizes the spectrum to it. send then runs once per frame, before
 * processing.
 */
#include "FrameTime.h"

#include <PluginClock.h>

#include "KickDrum.h"

namespace hostcheck {

FrameTime::FrameTime(const RenderOptions& options, const ffglhost::HostSession& plugin, std::ostream& out,
                     std::ostream& err)
    : fps(options.fps), bpm(options.bpm), driven(plugin.clockDriven()) {
    if (fps == 0.0) {
        out << "clock: wall, the plugin reads the real clocks\n";
        return;
    }
    if (driven) {
        out << "clock: driven, frame i at i / " << fps << " s\n";
    } else {
        out << "clock: wall, " << plugin.clockNotice() << "\n";
        err << "ffgl-hostcheck: " << plugin.clockNotice() << "\n";
    }
    if (bpm == 0.0) {
        return;
    }
    fft = ffglhost::findFftBuffer(plugin.params());
    if (fft != nullptr) {
        spectrum.resize(fft->elementCount);
        out << "audio: a kick drum at " << bpm << " bpm into '" << fft->name << "' (" << spectrum.size()
            << " bins)\n";
    } else {
        out << "audio: a beat of " << bpm << " bpm; the plugin has no FFT buffer for its sound\n";
    }
}

bool FrameTime::send(ffglhost::HostInstance& instance, uint32_t frame) {
    if (fps == 0.0) {
        return true;
    }
    // Frame 45 at 30 fps is 1.5 seconds. The plugin's own clock is set only when the session
    // drives it.
    const double seconds = frame / fps;
    if (driven && !ffglhost::PluginClock::setSeconds(seconds)) {
        return false;
    }
    // Each step the plugin refuses ends send with false, leaving the later steps unsent.
    if (instance.setTime(seconds) != FF_SUCCESS) {
        return false;
    }
    if (bpm == 0.0) {
        return true;
    }
    if (instance.setBeat(static_cast<float>(bpm), barPhase(seconds, bpm)) != FF_SUCCESS) {
        return false;
    }
    if (fft == nullptr) {
        return true;
    }
    kickSpectrum(seconds, bpm, spectrum);
    return instance.setElements(fft->index, spectrum.data(), spectrum.size()) == FF_SUCCESS;
}

}  // namespace hostcheck
