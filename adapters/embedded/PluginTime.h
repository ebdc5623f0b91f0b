// The one place where the adapter sets the effect's time. The frame time goes to the effect's own
// clock (the library's clock imports answer ffglhost::PluginClock's time) and, for effects that take
// the host's time from there, as FFGL's SetTime (code 20).
//
// One library has one clock, but a process may hold several instances (MLT's real_time=-N makes one
// per render thread, each seeing every Nth frame; OBS draws one per filter), each with its own frame
// times. Every frame of every instance runs on the adapter's one GL thread, so the clock is set right
// before each instance's frame and is what that frame reads: each instance sees the times of its own
// frames only, and its frame clock measures its steps between them, as it would on a clock of its own.
#pragma once

#include <PluginLibrary.h>

namespace embedded {

// On the GL thread, right before the frame at that time is processed. When the library could not be
// driven, its clock stays the wall clock and only code 20 carries the time.
void setPluginTime(const ffglhost::PluginLibrary& plugin, FFInstanceID instance, double seconds);

}  // namespace embedded
