// The built ffgl-render on the built plugin, run as a user runs it, at small sizes and few frames.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Background.h"
#include "ChildProcess.h"
#include "ContactSheet.h"
#include "ImageIO.h"
#include "ScratchDirTest.h"
#include "VideoPipe.h"

namespace render {
namespace {

// What one run of the command produced.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string error;  // the last line on stderr
};

// The built program's path goes in front of the arguments; stdout is read to its end before
// waiting, then the last stderr line is kept.
CommandResult runRender(std::vector<std::string> args) {
    args.insert(args.begin(), FFGL_RENDER_PROGRAM);
    ChildProcess child = ChildProcess::spawn(args, {false, true});
    CommandResult run;
    run.out = child.readRest();
    run.status = child.wait();
    run.error = child.lastErrorLine();
    return run;
}

// Averages over colour channels only, skipping alpha (i % 4 == 3); a 64x64 image gives 4096 * 3 =
// 12288 values.
double meanAbsDiff(const Image& a, const Image& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    // The pixel count times 3 colour channels.
    return sum / (a.rgba.size() / 4 * 3);
}

// A mean of 0 to 255 over the colour channels, alpha skipped.
double meanLevel(const Image& a) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += a.rgba[i];
    return sum / (a.rgba.size() / 4 * 3);
}

// How far pixels are from grey, on average.
double colourfulness(const Image& a) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        sum +=
            std::abs(int(a.rgba[i]) - int(a.rgba[i + 1])) + std::abs(int(a.rgba[i + 1]) - int(a.rgba[i + 2]));
    return sum / (a.rgba.size() / 4);
}

// No bounds check; the caller keeps the rectangle inside src.
Image crop(const Image& src, int x0, int y0, int w, int h) {
    Image out;
    out.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy_n(src.pixel(x0 + x, y0 + y), 4, out.pixel(x, y));
    return out;
}

// Keeps every core of the machine busy while it lives, as other programs would.
class CpuLoad {
public:
    CpuLoad() {
        // At least two spinners, even when the core count is reported as 0 or 1.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            spinners.emplace_back([this] {
                // volatile keeps the busy loop from being optimised away.
                volatile uint64_t n = 0;
                while (!stop.load(std::memory_order_relaxed)) n = n + 1;
            });
        }
    }
    ~CpuLoad() {
        // The flag must be set before joining, or the joins never return.
        stop = true;
        for (std::thread& t : spinners) t.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
};

// Every frame of a numbered sequence, from 0 on, until the first missing one.
std::vector<Image> loadSequence(const std::string& pattern) {
    std::vector<Image> frames;
    for (int i = 0;; ++i) {
        char name[512];
        // The pattern is used as a printf format, e.g. "calm_%02d.png" with 3 gives calm_03.png.
        std::snprintf(name, sizeof name, pattern.c_str(), i);
        // The first gap ends the sequence, so missing trailing frames show up as a short vector.
        if (::access(name, F_OK) != 0) break;
        frames.push_back(loadImage(name));
    }
    return frames;
}

// Every frame of a video as ffmpeg decodes it at its own rate.
std::vector<Image> decodeVideo(const std::string& path) {
    const MediaInfo info = probeMedia(path);
    // Decoded at the file's own rate, from 0 s.
    VideoReader reader(path, info, info.fps, 0.0);
    std::vector<Image> frames;
    Image frame;
    while (reader.next(frame)) frames.push_back(frame);
    return frames;
}

// The time of the first sample of a sound file above level, in seconds; -1 when none is.
double soundOnset(const std::string& path, float level) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return -1.0;
    // Samples are interleaved: index i / channels is the frame, and frame / samplerate the time.
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > level) return static_cast<double>(i / info.channels) / info.samplerate;
    return -1.0;
}

class RenderCommand : public ScratchDirTest {
protected:
    std::string picture;

    RenderCommand() : ScratchDirTest("render-cmd-") {}

    void SetUp() override {
        ScratchDirTest::SetUp();
        // Base set-up failed, so the picture is not written.
        if (HasFatalFailure()) return;
        picture = dir + "/warm.png";
        writePng(picture, warmPicture(64, 64));
    }
    // An orange disc and a yellow bar on a dark blue ground: plenty of heat, plenty of cold.
    static Image warmPicture(int w, int h) {
        Image img;
        img.resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = img.pixel(x, y);
                const int dx = x - w / 3, dy = y - h / 2;
                // For 64x64: a disc centred at (21, 32) with radius 12.
                const bool disc = dx * dx + dy * dy < (w / 5) * (w / 5);
                // For 64 wide, a bar with 42 < x < 53.
                const bool bar = x > w * 2 / 3 && x < w * 5 / 6;
                p[0] = disc ? 255 : bar ? 250 : 10;
                p[1] = disc ? 120 : bar ? 220 : 12;
                p[2] = disc ? 20 : bar ? 60 : 40;
                p[3] = 255;
            }
        return img;
    }
    // Silence until onset, then a sine to the end.
    void writeSine(const std::string& path, double frequency, double seconds, double onset = 0.0) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // Stored as 16-bit PCM; libsndfile converts the floats.
        std::vector<float> samples(static_cast<size_t>(seconds * info.samplerate));
        // Samples before onset stay at the vector's zeros.
        for (size_t i = static_cast<size_t>(onset * info.samplerate); i < samples.size(); ++i)
            samples[i] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) /
                                                            info.samplerate));
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
    }
    Image renderStill(const std::vector<std::string>& extra, const std::string& input,
                      const std::string& name) {
        // Shared settings: 64x64, 20 fps, 10 frames, quiet, one output; the extra arguments follow
        // them.
        std::vector<std::string> args = {input,      "--size", "64x64", "--fps", "20",
                                         "--frames", "10",     "-q",    "-o",    dir + "/" + name};
        args.insert(args.end(), extra.begin(), extra.end());
        CommandResult run = runRender(args);
        // A non-fatal check, so loadImage still runs and reports a missing file itself.
        EXPECT_EQ(run.status, 0) << run.error;
        return loadImage(dir + "/" + name);
    }
};

TEST_F(RenderCommand, StillInputGivesFramesUnlikeTheInputAndNotBlack) {
    CommandResult run = runRender(
        {picture, "--size", "64x64", "--fps", "20", "--frames", "8", "-q", "-o", dir + "/f_%02d.png"});
    ASSERT_EQ(run.status, 0) << run.error;
    // The summary names the pattern and the frame count.
    EXPECT_NE(run.out.find("wrote " + dir + "/f_%02d.png (8 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("fps achieved"), std::string::npos) << run.out;
    Image input = loadImage(picture);
    Image last = loadImage(dir + "/f_07.png");
    ASSERT_EQ(last.width, 64);
    // The last frame must differ from the input and not be close to black.
    EXPECT_GT(meanAbsDiff(last, input), 10.0);
    EXPECT_GT(meanLevel(last), 5.0);
}

TEST_F(RenderCommand, OutputSizeIsIndependentOfTheInput) {
    CommandResult run =
        runRender({picture, "--size", "48x30", "--fps", "20", "--frames", "3", "-q", "-o", dir + "/o.png"});
    ASSERT_EQ(run.status, 0) << run.error;
    Image out = loadImage(dir + "/o.png");
    EXPECT_EQ(out.width, 48);
    EXPECT_EQ(out.height, 30);
}

TEST_F(RenderCommand, SetReachesThePlugin) {
    Image thermal = renderStill({"--set", "Palette=Thermal"}, picture, "thermal.png");
    // Names are given in any case; Mono must come out close to grey.
    Image iron = renderStill({"--set", "palette=iron"}, picture, "iron.png");
    Image mono = renderStill({"--set", "Palette=Mono"}, picture, "mono.png");
    EXPECT_GT(meanAbsDiff(thermal, iron), 3.0);
    EXPECT_GT(colourfulness(thermal), 10.0);
    EXPECT_LT(colourfulness(mono), 3.0);
}

TEST_F(RenderCommand, SoundRaisesTheHeatThroughAudioHeat) {
    // The sound scales the picture's own heat, so the gain keeps that heat low enough to grow.
    const std::string wav = dir + "/bass.wav";
    writeSine(wav, 60.0, 2.0);
    const std::vector<std::string> heat = {"--set", "Audio Heat=2", "--set", "Gain=0.3"};
    Image silent = renderStill(heat, picture, "silent.png");
    std::vector<std::string> withSound = heat;
    withSound.insert(withSound.end(), {"--audio", wav});
    Image loud = renderStill(withSound, picture, "loud.png");
    // The sound must raise the mean level by more than 3.
    EXPECT_GT(meanLevel(loud), meanLevel(silent) + 3.0) << meanLevel(loud) << " vs " << meanLevel(silent);
}

TEST_F(RenderCommand, SameCommandGivesTheSameFramesBesideACpuLoad) {
    // The built-in scene moves, heat rises and wavers, and the sound adds heat: every frame depends
    // on its time.
    const std::string wav = dir + "/bass.wav";
    // The tone starts at 0.3 s, so frames exist both before and after it.
    writeSine(wav, 60.0, 2.0, 0.3);
    const auto render = [&](const std::string& prefix) {
        CommandResult run = runRender({"--size", "64x48", "--fps", "30", "--frames", "30", "--audio", wav,
                                       "--set", "Audio Heat=1", "--set", "Glyphs=Arrows", "-q", "-o",
                                       dir + "/" + prefix + "_%02d.png"});
        EXPECT_EQ(run.status, 0) << run.error;
        EXPECT_NE(run.out.find("frame time"), std::string::npos) << run.out;
        return loadSequence(dir + "/" + prefix + "_%02d.png");
    };
    const std::vector<Image> calm = render("calm");
    std::vector<Image> busy;
    {
        // The load lasts only for the second render; leaving the block joins its threads.
        CpuLoad load;
        busy = render("busy");
    }
    ASSERT_EQ(calm.size(), 30u);
    ASSERT_EQ(busy.size(), 30u);
    for (size_t i = 0; i < calm.size(); ++i) {
        // Byte-identical frames: each frame depends only on its own time, not on how fast it was
        // made.
        EXPECT_TRUE(calm[i].rgba == busy[i].rgba) << "frame " << i << " differs";
    }
    // The first and last frames must differ, so sameness is not trivial.
    EXPECT_GT(meanAbsDiff(calm.front(), calm.back()), 1.0) << "the frames do not move";
}

TEST_F(RenderCommand, EachFrameHearsTheSoundAtItsOwnTime) {
    // Silence until 0.5 s into the sound, a bass tone after. From --time 0.25 at 20 fps, frame i is
    // at 0.25 + i / 20 s: frame 4 (0.45 s) ends its analysis window of 4096 samples (46 ms either
    // side) before the tone, frame 5 (0.5 s) has the tone in half of it.
    const std::string wav = dir + "/onset.wav";
    writeSine(wav, 60.0, 2.0, 0.5);
    const auto render = [&](const std::vector<std::string>& sound, const std::string& name) {
        std::vector<std::string> args = {picture,        "--size",
                                         "64x64",        "--fps",
                                         "20",           "--frames",
                                         "12",           "--time",
                                         "0.25",         "--set",
                                         "Audio Heat=2", "--set",
                                         "Gain=0.3",     "-q",
                                         "-o",           dir + "/" + name + "_%02d.png",
                                         "-o",           dir + "/" + name + ".mp4"};
        args.insert(args.end(), sound.begin(), sound.end());
        CommandResult run = runRender(args);
        EXPECT_EQ(run.status, 0) << run.error;
    };
    render({"--audio", wav}, "heard");
    render({}, "deaf");
    const std::vector<Image> heard = loadSequence(dir + "/heard_%02d.png");
    const std::vector<Image> deaf = loadSequence(dir + "/deaf_%02d.png");
    ASSERT_EQ(heard.size(), 12u);
    ASSERT_EQ(deaf.size(), 12u);
    for (size_t i = 0; i < heard.size(); ++i) {
        // A silent spectrum is all zeros, as the buffer is without sound.
        EXPECT_EQ(heard[i].rgba == deaf[i].rgba, i < 5) << "frame " << i;
    }

    // The written video: its sound starts where the render started, and its pictures warm up at
    // the same frame as the stills.
    const std::string track = dir + "/track.wav";
    // The video's sound track is written out as a WAV.
    extractAudio(dir + "/heard.mp4", track);
    // The tone starts 0.5 s into the source, and the render starts at 0.25 s, so in the output it
    // begins at 0.25 s; 0.05 is far below the 0.9 amplitude.
    EXPECT_NEAR(soundOnset(track, 0.05f), 0.25, 0.01);
    const std::vector<Image> heardVideo = decodeVideo(dir + "/heard.mp4");
    const std::vector<Image> deafVideo = decodeVideo(dir + "/deaf.mp4");
    ASSERT_EQ(heardVideo.size(), 12u);
    ASSERT_EQ(deafVideo.size(), 12u);
    for (size_t i = 0; i < heardVideo.size(); ++i) {
        const double warmer = meanLevel(heardVideo[i]) - meanLevel(deafVideo[i]);
        // Frame 5, with the tone in half of its window, is left unchecked; only frames clearly
        // before or after it are compared.
        if (i < 5) {
            EXPECT_LT(std::fabs(warmer), 0.5) << "frame " << i;
        } else if (i > 5) {
            EXPECT_GT(warmer, 1.0) << "frame " << i;
        }
    }
}

TEST_F(RenderCommand, ContactSheetHasOneTilePerChoice) {
    CommandResult run = runRender({picture, "--size", "32x24", "--fps", "20", "--frames", "6", "-q",
                                   "--sheet", "Palette", "-o", dir + "/sheet.png"});
    ASSERT_EQ(run.status, 0) << run.error;
    Image sheet = loadImage(dir + "/sheet.png");
    // Eight palette choices give 8 tiles, laid out 4x2.
    SheetLayout layout = sheetLayout(8, 0, 0, 32, 24);
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);
    std::vector<Image> tiles;
    for (int i = 0; i < 8; ++i) tiles.push_back(crop(sheet, layout.tileX(i), layout.tileY(i), 32, 24));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) EXPECT_GT(meanAbsDiff(tiles[a], tiles[b]), 0.5) << a << " and " << b;

    // Every tile is an instance with its own shaders; a short list keeps the grid cheap.
    run = runRender({picture, "--size", "16x12", "--fps", "20", "--frames", "2", "-q", "--sheet",
                     "Palette=Iron,Mono", "--sheet-y", "Cell Shape", "-o", dir + "/grid.png"});
    ASSERT_EQ(run.status, 0) << run.error;
    Image grid = loadImage(dir + "/grid.png");
    // Two listed palettes across and Cell Shape's choices down, 6 tiles in 2 columns by 3 rows.
    SheetLayout gridLayout = sheetLayout(6, 2, 3, 16, 12);
    EXPECT_EQ(grid.width, gridLayout.width);
    EXPECT_EQ(grid.height, gridLayout.height);
}

TEST_F(RenderCommand, CheckerBackgroundShowsThroughTheColdGaps) {
    // A single frame carries only the picture's own heat, so two runs draw the same thing.
    const std::vector<std::string> cold = {"--set", "Transparent Cold=on", "--frames", "1"};
    Image plain = renderStill(cold, picture, "plain.png");
    std::vector<std::string> checkered = cold;
    checkered.insert(checkered.end(), {"--background", "checker"});
    Image over = renderStill(checkered, picture, "checker.png");
    ASSERT_EQ(over.rgba.size(), plain.rgba.size());

    int clear = 0, light = 0, dark = 0, worst = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const uint8_t* p = plain.pixel(x, y);
            const uint8_t* o = over.pixel(x, y);
            EXPECT_EQ(o[3], 255) << x << "," << y;
            // What the plain PNG holds, laid over the checkerboard by hand; the PNG's straight alpha
            // rounds half-covered edges a little on the way through.
            const uint8_t grey = ((x / checkerSquare + y / checkerSquare) & 1) ? checkerDark : checkerLight;
            for (int c = 0; c < 3; ++c)
                worst = std::max(
                    worst,
                    std::abs(int(o[c]) - std::min(255, int(p[c]) + (grey * (255 - p[3]) + 127) / 255)));
            if (p[3] == 0) {
                ++clear;
                EXPECT_EQ((std::vector<int>{o[0], o[1], o[2]}), (std::vector<int>{grey, grey, grey}))
                    << x << "," << y;
                light += grey == checkerLight;
                dark += grey == checkerDark;
            }
        }
    EXPECT_LE(worst, 2);
    // More than a tenth of the pixels must be fully transparent, but not all of them.
    EXPECT_GT(clear, plain.width * plain.height / 10) << "the cold parts are not transparent";
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);
    EXPECT_LT(clear, plain.width * plain.height) << "nothing is hot";
}

TEST_F(RenderCommand, BadInputEndsWithOneClearMessageAndNoOutput) {
    std::ofstream(dir + "/fake.mp4") << "not a video";
    std::ofstream(dir + "/fake.so") << "not a library";
    const std::string wav = dir + "/empty.wav";
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // A header with no samples.
        sf_close(sf_open(wav.c_str(), SFM_WRITE, &info));
    }
    const std::string out = dir + "/out.mp4";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string mentions;
    } cases[] = {
        {{"--set", "Palete=Iron"}, 2, "\"Palette\""},
        {{"--set", "Palette=Copper"}, 2, "Thermal, Iron, Rainbow, Arctic, Toxic, Night Vision, Mono, Custom"},
        {{"--set", "Cell Size=200"}, 2, "3 to 96"},
        {{"--sheet", "Gain"}, 2, "Gain=v1,v2"},
        {{"--size", "0x64"}, 2, "at least 1"},
        {{"--size", "20000x8"}, 1, "above this GL's limit"},
        {{dir + "/missing.png"}, 1, "No such file"},
        {{dir + "/fake.mp4"}, 1, "ffmpeg cannot read"},
        {{"--audio", wav}, 1, "no sound samples"},
        {{"--audio", dir + "/missing.wav"}, 1, "No such file"},
        {{"--plugin", dir + "/missing.so"}, 1, "No such file"},
        {{"--plugin", dir + "/fake.so"}, 1, "cannot load"},
        {{"--plugin", "/usr/lib/x86_64-linux-gnu/libstb.so"}, 1, "not an FFGL plugin"},
        {{"--plugin", REFUSING_PLUGIN}, 1, "refused to create an instance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        // Every case would write out.mp4, which must not appear.
        std::vector<std::string> args = {"--fps", "20", "--frames", "2", "-q", "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult run = runRender(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.error.find(c.mentions), std::string::npos) << run.error;
        // rfind at 0 checks that the message starts with the program's prefix.
        EXPECT_EQ(run.error.rfind("ffgl-render: ", 0), 0u) << run.error;
        // Only the four files this test made remain.
        EXPECT_EQ(entries(), (std::vector<std::string>{"empty.wav", "fake.mp4", "fake.so", "warm.png"}));
    }
}

TEST_F(RenderCommand, OpenGlOlderThanThreeEndsWithOneClearMessageAndNoOutput) {
    // Each case runs in a process of its own, so the driver setting stays with this one.
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    const CommandResult run = runRender({"--fps", "20", "--frames", "2", "-q", "-o", dir + "/out.png"});
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.error.rfind("ffgl-render: ", 0), 0u) << run.error;
    EXPECT_NE(run.error.find("older than 3.0"), std::string::npos) << run.error;
    // Only the picture from SetUp remains.
    EXPECT_EQ(entries(), (std::vector<std::string>{"warm.png"}));
}

TEST_F(RenderCommand, VideoWithSoundInAndOutThroughOddNames) {
    const std::string clip = dir + "/in put;$(touch PWNED).mp4";
    // ffmpeg makes a 1 s clip, 48x32 at 10 fps with an 80 Hz tone, whose name is passed through
    // ffmpegFileArg.
    ChildProcess make = ChildProcess::spawn(
        {"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=48x32:rate=10", "-f",
         "lavfi", "-i", "sine=frequency=80:sample_rate=44100", "-t", "1", "-shortest", "-pix_fmt", "yuv420p",
         ffmpegFileArg(clip)},
        {});
    ASSERT_EQ(make.wait(), 0) << make.lastErrorLine();

    const std::string out = dir + "/o ut;`touch PWNED2`.mp4";
    // Without --frames, the whole clip is rendered, so the output lasts about 1 s.
    CommandResult run = runRender({clip, "--fps", "10", "-q", "--set", "Audio Heat=1", "-o", out});
    ASSERT_EQ(run.status, 0) << run.error;
    MediaInfo info = probeMedia(out);
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, 48);
    EXPECT_NEAR(info.duration, 1.0, 0.25);

    const std::string quiet = dir + "/silent.mp4";
    // --no-audio leaves out the sound track.
    run = runRender({clip, "--fps", "10", "--frames", "3", "-q", "--no-audio", "-o", quiet});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_FALSE(probeMedia(quiet).hasAudio);

    for (const char* marker : {"PWNED", "PWNED2"}) {
        struct stat st {};
        EXPECT_NE(::stat((dir + "/" + marker).c_str(), &st), 0);
        // A relative name, so this checks the current directory.
        EXPECT_NE(::stat(marker, &st), 0);
    }
}

TEST_F(RenderCommand, ListShowsWhatThePluginReports) {
    // With no --plugin, --list describes the default plugin; the expected strings include its
    // column spacing.
    CommandResult run = runRender({"--list"});
    ASSERT_EQ(run.status, 0) << run.error;
    for (const char* text :
         {"Vexlo Emberplate (Xr2M), effect, FFGL 2.1", "34 parameters",
          "\"Cell Size\"           number     3 to 96, default 14  [Cells]",
          "choices: Thermal | Iron | Rainbow | Arctic | Toxic | Night Vision | Mono | Custom",
          "\"Color A_alpha\"", "\"Audio FFT\"           buffer     2048 elements, FFT spectrum"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace render
