// The filter's sound in a running libobs: which sources its list offers, how it follows the chosen
// source as sources come and go, and that a media source's own sound heats the effect.
#include <AudioFeed.h>
#include <CountingNew.h>
#include <FFGL.h>
#include <FilterKeys.h>
#include <SoundProperties.h>

#include <atomic>
#include <cstdlib>
#include <obs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "FilterFixture.h"

namespace obstest {
namespace {

using FilterSoundTest = FilterFixture;
using namespace std::chrono_literals;

OBSSourceAutoRelease mediaSource(const std::string& name, const std::string& path) {
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_string(settings, "local_file", path.c_str());
    return obs_source_create("ffmpeg_source", name.c_str(), settings, nullptr);
}

OBSSourceAutoRelease emptyImage(const std::string& name) {
    return obs_source_create("image_source", name.c_str(), nullptr, nullptr);
}

// A dark grey clip, warm enough to show some heat, with a loud low hum (the band the effect's audio
// level listens to) or with silence. Long enough to play through every test without ending or
// looping: OBS's media source leaks a packet of FFmpeg's when it starts a clip over.
std::string makeClip(const std::string& folder, const char* name, bool loud) {
    const std::string path = folder + "/" + name + ".mkv";
    // A square wave of 23.4 Hz: its harmonics fill the low band from its second bin up.
    const std::string hum = loud ? "0.9*sgn(sin(2*PI*23.4375*t))" : "0";
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i color=0x505050:s=64x48:r=32 -f lavfi -i 'aevalsrc=" + hum + "|" +
        hum + ":s=48000' -t 30 -c:v ffv1 -c:a pcm_s16le '" + path + "'";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("ffmpeg could not make " + path);
    }
    return path;
}

// The values the sound list offers to be chosen; a disabled one in brackets.
std::vector<std::string> listed(obs_source_t* parent) {
    obs_properties_t* props = obs_properties_create();
    obsfilter::addSoundProperties(props, parent);
    obs_property_t* list = obs_properties_get(props, obsfilter::keys::audioSource);
    std::vector<std::string> values;
    for (size_t i = 0; i < obs_property_list_item_count(list); ++i) {
        const std::string value = obs_property_list_item_string(list, i);
        values.push_back(obs_property_list_item_disabled(list, i) ? "(" + value + ")" : value);
    }
    obs_properties_destroy(props);
    return values;
}

TEST_F(FilterSoundTest, TheListOffersItsOwnSourceNoneAndEveryOtherSourceWithSound) {
    const std::string clip = makeClip(scratch(), "clip", true);
    OBSSourceAutoRelease music = mediaSource("music", clip);
    OBSSourceAutoRelease voice = mediaSource("voice", clip);
    OBSSourceAutoRelease picture = emptyImage("picture");
    using obsfilter::keys::audioSourceNone;
    using obsfilter::keys::audioSourceSelf;
    EXPECT_EQ(listed(music), (std::vector<std::string>{audioSourceSelf, audioSourceNone, "voice"}));
    // A picture has no sound of its own to offer.
    EXPECT_EQ(listed(picture), (std::vector<std::string>{"(" + std::string(audioSourceSelf) + ")",
                                                         audioSourceNone, "music", "voice"}));
    EXPECT_EQ(listed(nullptr),
              (std::vector<std::string>{audioSourceSelf, audioSourceNone, "music", "voice"}));
}

std::vector<ffglhost::ParamInfo> spectrumOnly() {
    ffglhost::ParamInfo buffer;
    buffer.name = "Audio FFT";
    buffer.type = FF_TYPE_BUFFER;
    buffer.usage = FF_USAGE_FFT;
    buffer.elementCount = 2048;
    return {buffer};
}

TEST_F(FilterSoundTest, TheFeedFollowsTheChosenSourceAndLetsGoOfOneRemoved) {
    const std::string clip = makeClip(scratch(), "clip", true);
    OBSSourceAutoRelease music = mediaSource("music", clip);
    // Any filter will do: the feed only asks it for its parent.
    OBSSourceAutoRelease filter = obs_source_create_private("color_filter_v2", "colour", nullptr);
    obs_source_filter_add(music, filter);
    const std::vector<ffglhost::ParamInfo> params = spectrumOnly();
    {
        obsfilter::AudioFeed feed(params, filter);
        feed.follow();
        EXPECT_TRUE(feed.listening()) << "its own source, by default";
        // Taken off its source, the filter hears nothing; put back, it hears its source again.
        obs_source_filter_remove(music, filter);
        feed.follow();
        EXPECT_FALSE(feed.listening());
        obs_source_filter_add(music, filter);
        feed.follow();
        EXPECT_TRUE(feed.listening());
        feed.choose(obsfilter::keys::audioSourceNone);
        feed.follow();
        EXPECT_FALSE(feed.listening());

        // A source chosen before it exists (a scene collection loads in any order) is found later.
        feed.choose("later");
        feed.follow();
        EXPECT_FALSE(feed.listening());
        OBSSourceAutoRelease later = mediaSource("later", clip);
        for (int tick = 0; tick < 60 && !feed.listening(); ++tick) {
            feed.follow();
        }
        EXPECT_TRUE(feed.listening());
        // Renamed: still the one chosen, under its new name in the filter's settings too.
        obs_source_set_name(later, "renamed");
        feed.follow();
        EXPECT_TRUE(feed.listening());
        OBSDataAutoRelease settings = obs_source_get_settings(filter);
        EXPECT_STREQ(obs_data_get_string(settings, obsfilter::keys::audioSource), "renamed");
        // Removed by the user: the feed holds it weakly, so it goes, and the feed falls silent.
        later = nullptr;
        feed.follow();
        EXPECT_FALSE(feed.listening());
    }
    obs_source_filter_remove(music, filter);
}

// The heat the effect shows: the mean of the red, green and blue of every pixel.
double meanLevel(const Picture& picture) {
    double sum = 0.0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        sum += picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2];
    }
    return sum / (3.0 * double(picture.width) * double(picture.height));
}

TEST_F(FilterSoundTest, AMediaSourcesOwnSoundRaisesTheHeatAgainstASilentCopy) {
    const std::string loudClip = makeClip(scratch(), "loud", true);
    const std::string silentClip = makeClip(scratch(), "silent", false);
    // The loud clip twice: heard as the filter's own sound, and with the sound chosen away.
    OBSSourceAutoRelease loud = mediaSource("loud", loudClip);
    OBSSourceAutoRelease unheard = mediaSource("unheard", loudClip);
    OBSSourceAutoRelease silent = mediaSource("silent", silentClip);
    const struct {
        obs_source_t* media;
        const char* sound;
    } filtered[] = {{loud, obsfilter::keys::audioSourceSelf},
                    {unheard, obsfilter::keys::audioSourceNone},
                    {silent, obsfilter::keys::audioSourceSelf}};
    std::vector<OBSSourceAutoRelease> filters;
    for (const auto& f : filtered) {
        OBSDataAutoRelease settings = obs_data_create();
        // The sound multiplies the heat the picture gives.
        obs_data_set_string(settings, "Heat From", "Brightness");
        // Heat drawn as grey levels and nothing else, so that brighter is hotter.
        obs_data_set_string(settings, "Palette", "Mono");
        obs_data_set_string(settings, "Glyphs", "None");
        obs_data_set_double(settings, "Background Dots", 0.0);
        obs_data_set_double(settings, "Audio Heat", 1.0);
        obs_data_set_string(settings, obsfilter::keys::audioSource, f.sound);
        filters.push_back(addEffectFilter(f.media, settings));
        ASSERT_NE(filters.back().Get(), nullptr);
        // Media sources play while they are shown somewhere.
        obs_source_inc_active(f.media);
    }
    // Their sound flows on the real clock while OBS renders on its own.
    obs->runFree();
    std::this_thread::sleep_for(1500ms);
    obs->hold();
    Picture heard, notListened, quiet;
    for (int frame = 0; frame < 24; ++frame) {
        heard = renderFrame(loud, 64, 48);
        notListened = renderFrame(unheard, 64, 48);
        quiet = renderFrame(silent, 64, 48);
    }
    const double heardLevel = meanLevel(heard);
    const double quietLevel = meanLevel(quiet);
    EXPECT_GT(heardLevel, quietLevel + 20.0) << "with sound " << heardLevel << ", silent " << quietLevel;
    EXPECT_NEAR(meanLevel(notListened), quietLevel, 1.0);
    for (size_t i = 0; i < filters.size(); ++i) {
        obs_source_dec_active(filtered[i].media);
        obs_source_filter_remove(filtered[i].media, filters[i]);
    }
}

std::atomic<long> allocations{0};

void countAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

// What the filter does before each frame (settings, tempo, the spectrum of live sound) and its
// drawing allocate nothing once running. OBS itself is C: what is counted is C++ code's.
TEST_F(FilterSoundTest, FramesWithLiveSoundAllocateNothing) {
    OBSSourceAutoRelease loud = mediaSource("loud", makeClip(scratch(), "loud", true));
    OBSDataAutoRelease settings = obs_data_create();
    obs_data_set_double(settings, "Audio Heat", 1.0);
    OBSSourceAutoRelease filter = addEffectFilter(loud, settings);
    // Shown on OBS's output, so that every frame draws it with no reading back by the test.
    obs_set_output_source(0, loud);
    obs->runFree();
    std::this_thread::sleep_for(1500ms);
    obs->hold();
    for (int frame = 0; frame < 4; ++frame) {
        obs->frame();
    }
    allocations = 0;
    vexlo::test::observeAllocations(countAllocation);
    for (int frame = 0; frame < 16; ++frame) {
        obs->frame();
    }
    vexlo::test::observeAllocations(nullptr);
    EXPECT_EQ(allocations.load(), 0);
    obs_set_output_source(0, nullptr);
    obs_source_filter_remove(loud, filter);
}

}  // namespace
}  // namespace obstest
