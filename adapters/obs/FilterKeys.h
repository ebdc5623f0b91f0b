// The filter's own settings. Every other setting is keyed by an FFGL parameter name; these start with
// "filter:", which no parameter name of ours has, so they never clash with an effect's.
#pragma once

namespace obsfilter::keys {

// Which sound feeds the effect's spectrum: audioSourceSelf, audioSourceNone or another source's name.
inline constexpr const char* audioSource = "filter:audio_source";
// Values of audioSource that are no source's name (OBS refuses no name, so they are reserved here).
inline constexpr const char* audioSourceSelf = "filter:self";
inline constexpr const char* audioSourceNone = "filter:none";

// Tempo in beats per minute; the bar phase the effect gets runs from it and the frame time.
inline constexpr const char* bpm = "filter:bpm";
inline constexpr double defaultBpm = 120.0;
inline constexpr double minBpm = 20.0;
inline constexpr double maxBpm = 300.0;

// Property groups are named after the effect's parameter groups behind this prefix, so that a group
// and a parameter of the same name stay apart.
inline constexpr const char* groupPrefix = "filter:group:";

}  // namespace obsfilter::keys
