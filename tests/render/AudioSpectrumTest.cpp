/*
 * Tests the spectrum taken around a moment of a mono clip, and the loading of sound files into
 * such clips. sine builds synthetic tones whose frequency sits on a chosen bin. The AudioSpectrum
 * tests read the magnitude at that bin for a window inside, outside and half over the clip's end.
 * The AudioFile fixture writes float WAVs through libsndfile to a per-process temporary path,
 * removed in TearDown, and checks the mono mix and the refusals of loadAudio.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "AudioSpectrum.h"

namespace render {
namespace {

constexpr int sampleRate = 44100;
// Number of magnitudes asked for; bin k stands for k * sampleRate / (2 * bins) Hz, about 10.77 Hz
// per bin here.
constexpr int bins = 2048;

// The sample count truncates seconds * sampleRate, e.g. 0.5 s gives 22050 samples.
AudioClip sine(double frequency, float amplitude, double seconds) {
    AudioClip clip;
    clip.sampleRate = sampleRate;
    clip.samples.resize(static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] =
            amplitude *
            static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate));
    return clip;
}

// The transform itself is the host library's; here the window taken around a moment.
TEST(AudioSpectrum, AWindowInsideTheClipGivesTheFullPeak) {
    AudioSpectrum spectrum(bins);
    const int k = 100;
    // k = 100 gives 100 * 44100 / 4096 ≈ 1076.66 Hz, exactly on bin 100, so the whole amplitude of
    // 1 lands in that one bin.
    AudioClip clip = sine(k * static_cast<double>(sampleRate) / (2.0 * bins), 1.0f, 1.0);
    const std::vector<float>& m = spectrum.at(clip, 0.5);
    ASSERT_EQ(m.size(), static_cast<size_t>(bins));
    EXPECT_NEAR(m[k], 1.0f, 0.01f);
}

TEST(AudioSpectrum, SilenceOutsideTheClip) {
    AudioSpectrum spectrum(bins);
    AudioClip clip = sine(1000.0, 1.0f, 0.5);
    // -1 s and 2 s put the whole window before the start and after the 0.5 s end of the clip.
    for (double t : {-1.0, 2.0}) {
        const std::vector<float>& m = spectrum.at(clip, t);
        float peak = 0.0f;
        for (float v : m) peak = std::max(peak, v);
        EXPECT_EQ(peak, 0.0f) << t;
    }
    // Half the window in the clip gives a reduced but present peak at the clip's end.
    const std::vector<float>& edge = spectrum.at(clip, 0.5);
    // 1000 * 4096 / 44100 ≈ 92.88, rounded to bin 93, the bin nearest the 1000 Hz tone.
    int k = static_cast<int>(std::lround(1000.0 * 2 * bins / sampleRate));
    // Loose bounds accept the half-filled window without fixing a value that depends on the
    // window's shape.
    EXPECT_GT(edge[k], 0.2f);
    EXPECT_LT(edge[k], 0.8f);
}

class AudioFile : public ::testing::Test {
protected:
    // The process id in the name keeps test processes run in parallel from sharing one file.
    std::string path = ::testing::TempDir() + "render-audio-" + std::to_string(::getpid()) + ".wav";
    void TearDown() override { std::remove(path.c_str()); }

    // The frame count is the value count over channels, e.g. 6 values in 2 channels make 3 frames.
    void write(int channels, const std::vector<float>& interleaved) {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        sf_writef_float(f, interleaved.data(),
                        static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels)));
        sf_close(f);
    }
};

TEST_F(AudioFile, LoadsAndMixesChannelsToMono) {
    // Stereo frames (1, 0), (0.5, 0.5) and (-1, 1) average to 0.5, 0.5 and 0.0.
    write(2, {1.0f, 0.0f, 0.5f, 0.5f, -1.0f, 1.0f});
    AudioClip clip = loadAudio(path);
    EXPECT_EQ(clip.sampleRate, sampleRate);
    ASSERT_EQ(clip.samples.size(), 3u);
    EXPECT_FLOAT_EQ(clip.samples[0], 0.5f);
    EXPECT_FLOAT_EQ(clip.samples[1], 0.5f);
    EXPECT_FLOAT_EQ(clip.samples[2], 0.0f);
}

TEST_F(AudioFile, RefusesFilesWithoutSamples) {
    write(1, {});
    try {
        loadAudio(path);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no sound samples"), std::string::npos) << e.what();
    }
    // The same path, now missing, must also throw, and then a text file with no sound header.
    std::remove(path.c_str());
    EXPECT_THROW(loadAudio(path), std::runtime_error);
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not a sound", f);
    std::fclose(f);
    EXPECT_THROW(loadAudio(path), std::runtime_error);
}

}  // namespace
}  // namespace render
