/*
 * Feeds an effect's FFT buffer from OBS audio. The capture callback pushes the chosen source's
 * sound into a SoundRing. On each graphics tick, follow attaches or drops that callback to match
 * the chosen source, and send turns the ring's latest window into a magnitude spectrum for the
 * buffer. choose only stores the name and bumps a version under choiceLock, and follow compares
 * versions, so the actual switch happens on the graphics thread. Without a usable FFT buffer,
 * buffer stays null and follow and send return at once.
 */
#include "AudioFeed.h"

#include <algorithm>

#include "FilterKeys.h"

namespace obsfilter {

namespace {

// Long enough to bridge OBS's audio ticks (about 21 ms at 48 kHz), short enough that a paused
// source stops heating at once.
constexpr auto staleSound = std::chrono::milliseconds(250);
// How many ticks to wait before looking again for a chosen source that does not exist (yet).
constexpr int retryTicks = 30;

}  // namespace

// The buffer's element count sizes the spectrum, while the ring and the scratch window take the
// spectrum's window size. A buffer with no elements is treated as no buffer.
AudioFeed::AudioFeed(const std::vector<ffglhost::ParamInfo>& params)
    : buffer(ffglhost::findFftBuffer(params)), chosen(keys::audioSourceSelf) {
    if (buffer && buffer->elementCount > 0) {
        spectrum = std::make_unique<ffglhost::MagnitudeSpectrum>(int(buffer->elementCount));
        ring = std::make_unique<SoundRing>(size_t(spectrum->windowSize()), staleSound);
        window.resize(size_t(spectrum->windowSize()));
    } else {
        buffer = nullptr;
    }
}

// heard is only ever set after the buffer check, so stopListening reaches ring->clear() only when
// the ring exists.
AudioFeed::~AudioFeed() {
    stopListening();
}

void AudioFeed::choose(const char* choice) {
    std::lock_guard<std::mutex> hold(choiceLock);
    // A null or empty choice means the filtered source itself.
    const char* value = choice && *choice ? choice : keys::audioSourceSelf;
    if (chosen != value) {
        chosen = value;
        // The version moves only on a real change, so saving the same setting again does not
        // restart listening.
        ++choiceVersion;
    }
}

void AudioFeed::follow(obs_source_t* filter) {
    if (!buffer) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(choiceLock);
        // choiceVersion starts at 1 and followedVersion at 0, so the first tick always adopts the
        // choice.
        if (choiceVersion != followedVersion) {
            following = chosen;
            followedVersion = choiceVersion;
            stopListening();
            // The retry wait is reset so that a newly named source is looked up at once.
            retryIn = 0;
        }
    }
    // If the source has expired, this lets go of it, and the rest of this same call looks for a
    // source again.
    if (heard && obs_weak_source_expired(heard)) {
        stopListening();
    }
    if (heard || following == keys::audioSourceNone) {
        return;
    }
    // Before the filter is attached there is no parent, so the lookup is simply repeated on the
    // next tick.
    if (following == keys::audioSourceSelf) {
        // Borrowed: a filter's parent outlives the filter's ticks.
        if (obs_source_t* parent = obs_filter_get_parent(filter)) {
            listen(parent);
        }
        return;
    }
    // After a failed lookup of a named source, the next 30 ticks are skipped before trying again.
    if (retryIn > 0) {
        --retryIn;
        return;
    }
    if (obs_source_t* source = obs_get_source_by_name(following.c_str())) {
        listen(source);
        // The strong reference from the lookup is released at once, leaving the filter with only
        // the weak one that listen took.
        obs_source_release(source);
    } else {
        retryIn = retryTicks;
    }
}

void AudioFeed::listen(obs_source_t* source) {
    heard = obs_source_get_weak_source(source);
    obs_source_add_audio_capture_callback(source, &AudioFeed::captured, this);
}

void AudioFeed::stopListening() {
    if (!heard) {
        return;
    }
    // A source already gone has dropped its callbacks with it.
    if (obs_source_t* source = obs_weak_source_get_source(heard)) {
        obs_source_remove_audio_capture_callback(source, &AudioFeed::captured, this);
        obs_source_release(source);
    }
    obs_weak_source_release(heard);
    heard = nullptr;
    // The ring is cleared so that send reports silence rather than the tail end of the old source.
    ring->clear();
}

void AudioFeed::captured(void* feed, obs_source_t*, const struct audio_data* audio, bool muted) {
    audio_t* output = obs_get_audio();
    if (!feed || !audio || !output) {
        return;
    }
    // OBS hands captured sound over in its own mix format: planar float, its channel count.
    const size_t channels = audio_output_get_channels(output);
    // Planes past the mix's channel count stay null, and the count is capped at MAX_AV_PLANES.
    const float* planes[MAX_AV_PLANES] = {};
    for (size_t c = 0; c < channels && c < MAX_AV_PLANES; ++c) {
        planes[c] = reinterpret_cast<const float*>(audio->data[c]);
    }
    static_cast<AudioFeed*>(feed)->ring->hear(planes, channels < MAX_AV_PLANES ? channels : MAX_AV_PLANES,
                                              audio->frames, muted, SoundRing::Clock::now());
}

// With the rate at zero and the silence flag cleared, the next send sets both the sample rate and
// the buffer afresh.
void AudioFeed::resend() {
    silenceSent = false;
    rateSent = 0;
}

void AudioFeed::send(ffglhost::HostInstance& instance) {
    if (!buffer) {
        return;
    }
    if (audio_t* output = obs_get_audio()) {
        const uint32_t rate = audio_output_get_sample_rate(output);
        // The sample rate is set only when OBS's output rate differs from the one last sent.
        if (rate != rateSent) {
            instance.setSampleRate(rate);
            rateSent = rate;
        }
    }
    if (ring->latest(window.data(), SoundRing::Clock::now())) {
        const std::vector<float>& magnitudes = spectrum->of(window.data());
        instance.setElements(buffer->index, magnitudes.data(), magnitudes.size());
        silenceSent = false;
    } else if (!silenceSent) {
        std::fill(window.begin(), window.end(), 0.0f);
        instance.setElements(buffer->index, window.data(), buffer->elementCount);
        silenceSent = true;
    }
}

}  // namespace obsfilter
