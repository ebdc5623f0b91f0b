// The sound the effect hears: the source the user picked (the filtered one by default), captured as
// OBS mixes it, and its latest window turned into the magnitude spectrum that the effect's FFT buffer
// takes before every frame. The source is held weakly: the filter never keeps a source alive, and a
// source that is removed just falls silent. An effect without an FFT buffer gets nothing.
#pragma once

#include <HostInstance.h>
#include <MagnitudeSpectrum.h>
#include <ParamInfo.h>
#include <obs.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SoundRing.h"

namespace obsfilter {

class AudioFeed {
public:
    explicit AudioFeed(const std::vector<ffglhost::ParamInfo>& params);
    // Stops listening.
    ~AudioFeed();
    AudioFeed(const AudioFeed&) = delete;
    AudioFeed& operator=(const AudioFeed&) = delete;

    // Any thread: the value of the audio source setting (FilterKeys).
    void choose(const char* choice);
    // Graphics thread, every tick, with the filter: listens to the chosen source once it exists (the
    // filter's parent only exists once the filter is added, a source named may come later) and lets
    // go of one that went away.
    void follow(obs_source_t* filter);
    // Graphics thread, before each frame: the spectrum of what was heard last, or silence.
    void send(ffglhost::HostInstance& instance);

    // The next send tells a new instance everything again.
    void resend();
    // Whether a source is being listened to now.
    bool listening() const { return heard != nullptr; }

    static void captured(void* feed, obs_source_t* source, const struct audio_data* audio, bool muted);

private:
    void listen(obs_source_t* source);
    void stopListening();

    const ffglhost::ParamInfo* buffer;  // null: the effect takes no sound
    std::unique_ptr<ffglhost::MagnitudeSpectrum> spectrum;
    std::unique_ptr<SoundRing> ring;
    std::vector<float> window;
    bool silenceSent = false;
    uint32_t rateSent = 0;

    std::mutex choiceLock;
    std::string chosen;
    uint64_t choiceVersion = 1;

    // Graphics thread only.
    std::string following;
    uint64_t followedVersion = 0;
    obs_weak_source_t* heard = nullptr;
    int retryIn = 0;
};

}  // namespace obsfilter
