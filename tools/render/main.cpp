// ffgl-render: runs an FFGL 2.x effect plugin on pictures, clips and sound as a real host would, and
// writes what it drew. By default in frame time: frame i happens at start + i / fps for the plugin,
// through code 20 and through its own clock, however long the frame takes to draw.
#include <HostSession.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "AudioSpectrum.h"
#include "Background.h"
#include "ContactSheet.h"
#include "DefaultPlugin.h"
#include "InputSource.h"
#include "Options.h"
#include "OutputSink.h"
#include "ParamBinding.h"
#include "Progress.h"
#include "Renderer.h"
#include "TempDir.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onSignal(int) {
    interrupted = 1;
}

void warn(const std::string& message) {
    std::fprintf(stderr, "ffgl-render: warning: %s\n", message.c_str());
}

struct Tiles {
    std::vector<std::vector<render::ParamSet>> sets;
    std::vector<std::string> captions;
    int columns = 0;
    int rows = 0;
};

// One tile without a sheet; otherwise one per value (x), or per pair of values (x across, y down).
Tiles planTiles(const render::RenderOptions& options, const std::vector<render::ParamInfo>& params,
                const std::vector<render::ParamSet>& base) {
    Tiles tiles;
    if (options.sheetX.empty()) {
        tiles.sets.push_back(base);
        return tiles;
    }
    std::vector<render::SheetValue> xs = render::sheetValues(params, options.sheetX);
    std::vector<render::SheetValue> ys;
    if (!options.sheetY.empty()) {
        ys = render::sheetValues(params, options.sheetY);
        tiles.columns = static_cast<int>(xs.size());
        tiles.rows = static_cast<int>(ys.size());
    } else {
        ys.push_back({});
    }
    for (const render::SheetValue& y : ys) {
        for (const render::SheetValue& x : xs) {
            std::vector<render::ParamSet> sets = base;
            sets.insert(sets.end(), y.sets.begin(), y.sets.end());
            sets.insert(sets.end(), x.sets.begin(), x.sets.end());
            tiles.sets.push_back(std::move(sets));
            tiles.captions.push_back(y.label.empty() ? x.label : x.label + ", " + y.label);
        }
    }
    return tiles;
}

int frameCount(const render::RenderOptions& options, const render::InputSource& input) {
    if (options.frames > 0) {
        return options.frames;
    }
    if (options.duration > 0.0) {
        return std::max(1, static_cast<int>(std::lround(options.duration * options.fps)));
    }
    int natural = input.naturalFrames(options.fps);
    return natural > 0 ? natural : static_cast<int>(std::lround(4.0 * options.fps));
}

// Throws std::runtime_error unless the file is an FFGL 2.x effect taking one input that initialises;
// every range is asked first, so the plugin takes and answers real units.
void openEffect(ffglhost::HostSession& plugin, const std::string& path, ffglhost::PluginTime time) {
    ffglhost::SessionOptions session;
    session.time = time;
    if (!plugin.open(path, session)) {
        throw std::runtime_error(plugin.error());
    }
    if (plugin.description().pluginType != FF_EFFECT) {
        throw std::runtime_error("'" + path + "' is a " +
                                 ffglhost::pluginTypeName(plugin.description().pluginType) +
                                 " plugin; this command runs effects that take one input");
    }
}

int run(const render::RenderOptions& options) {
    ffglhost::HostSession plugin;
    openEffect(plugin, options.plugin,
               options.realtime ? ffglhost::PluginTime::Wall : ffglhost::PluginTime::Driven);
    const std::vector<render::ParamInfo>& params = plugin.params();
    if (options.list) {
        std::printf("%s\n%zu parameters:\n%s", plugin.summary().c_str(), params.size(),
                    render::describeParams(params).c_str());
        return 0;
    }

    std::vector<render::ParamSet> base;
    for (const std::string& assignment : options.sets) {
        std::vector<render::ParamSet> sets = render::resolveAssignment(params, assignment);
        base.insert(base.end(), sets.begin(), sets.end());
    }
    Tiles tiles = planTiles(options, params, base);
    for (const std::string& out : options.outputs) {
        render::checkOutputPath(out);
    }

    std::unique_ptr<render::InputSource> input =
        options.input.empty() ? render::openScene(options.width, options.height)
                              : render::openInput(options.input, options.fps, options.time);
    const int tileWidth = options.width > 0 ? options.width : input->width();
    const int tileHeight = options.height > 0 ? options.height : input->height();
    const int frames = frameCount(options, *input);

    // Sound: the file given, else the video's own track.
    std::optional<render::TempDir> scratch;
    std::string soundFile = options.audio;
    std::string soundForOutput = options.audio;
    if (soundFile.empty() && !options.noAudio && !input->soundFile().empty()) {
        scratch.emplace();
        soundFile = scratch->path() + "/sound.wav";
        render::extractAudio(input->soundFile(), soundFile);
        soundForOutput = input->soundFile();
    }
    std::optional<render::AudioClip> clip;
    std::unique_ptr<render::AudioSpectrum> spectrum;
    const render::ParamInfo* fft = ffglhost::findFftBuffer(params);
    if (!soundFile.empty()) {
        clip = render::loadAudio(soundFile);
        if (fft == nullptr || fft->elementCount == 0) {
            warn("the plugin has no FFT buffer parameter; the sound only goes into the video");
        } else {
            spectrum = std::make_unique<render::AudioSpectrum>(static_cast<int>(fft->elementCount));
        }
    }

    std::vector<std::string> outputs = options.outputs;
    if (outputs.empty()) {
        outputs.push_back(frames == 1 ? "render.png" : "render.mp4");
    }

    // A plugin whose clock cannot be driven sees the wall clock whatever the host does: only frames
    // issued in real time give it the right time between them.
    const bool paced = options.realtime || !plugin.clockDriven();
    if (!options.realtime && !plugin.clockDriven()) {
        warn(plugin.clockNotice());
    }

    render::Renderer renderer(plugin, tileWidth, tileHeight, input->width(), input->height());
    std::vector<std::unique_ptr<render::OutputSink>> sinks;
    try {
        for (const auto& sets : tiles.sets) {
            renderer.addTile(sets, clip ? clip->sampleRate : 0);
        }
        std::optional<render::SheetLayout> layout;
        if (!options.sheetX.empty()) {
            layout = render::sheetLayout(static_cast<int>(tiles.sets.size()), tiles.columns, tiles.rows,
                                         tileWidth, tileHeight);
        }
        const int outWidth = layout ? layout->width : tileWidth;
        const int outHeight = layout ? layout->height : tileHeight;
        for (const std::string& out : outputs) {
            sinks.push_back(
                render::openOutput(out, outWidth, outHeight, options.fps, soundForOutput, options.time));
        }

        render::Progress progress(frames, options.fps, options.quiet);
        render::Image inputFrame;
        render::Image sheet;
        std::vector<const render::Image*> tileImages(renderer.tileCount());
        // Each tile is laid over the background on its own, so the checkerboard lines up with every
        // tile's corner and the sheet's gaps and captions stay as they are.
        std::vector<render::Image> shown(options.background.active() ? renderer.tileCount() : 0);
        auto tileImage = [&](size_t i) -> const render::Image& {
            if (!options.background.active()) {
                return renderer.tile(i);
            }
            render::composite(options.background, renderer.tile(i), shown[i]);
            return shown[i];
        };
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const Clock::duration period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps));
        Clock::time_point issue = start;
        int done = 0;
        for (int k = 0; k < frames; ++k) {
            // A live host issues frames on its own clock, one per period at most: it never runs ahead,
            // and after a slow frame it carries on from now rather than bursting to catch up. A plugin
            // on the wall clock times itself from that, so this is what it sees.
            if (paced && k > 0) {
                issue = std::max(issue + period, Clock::now());
                std::this_thread::sleep_until(issue);
            }
            if (interrupted) {
                throw std::runtime_error("interrupted; nothing was written");
            }
            const double seconds = options.time + k / options.fps;
            bool changed = false;
            if (!input->next(k, seconds, inputFrame, changed)) {
                break;
            }
            const std::vector<float>* bins = spectrum ? &spectrum->at(*clip, seconds) : nullptr;
            renderer.renderFrame(k, seconds, static_cast<float>(options.bpm), inputFrame, changed, bins,
                                 fft ? fft->index : 0);
            const render::Image* frame = &sheet;
            if (layout) {
                for (size_t i = 0; i < tileImages.size(); ++i) {
                    tileImages[i] = &tileImage(i);
                }
                render::composeSheet(*layout, tileImages, tiles.captions, sheet);
            } else {
                frame = &tileImage(0);
            }
            for (auto& sink : sinks) {
                sink->write(*frame);
            }
            ++done;
            progress.update(done, std::chrono::duration<double>(Clock::now() - start).count());
        }
        progress.finish();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (done == 0) {
            throw std::runtime_error("the input gave no frames");
        }
        const std::string problem = renderer.stateProblem();
        renderer.close();
        if (!problem.empty()) {
            warn("the plugin left GL state behind: " + problem);
        }

        const double achieved = elapsed > 0.0 ? done / elapsed : 0.0;
        std::printf(
            "%s: %d frame%s of %dx%d%s in %.2f s, %.1f fps achieved (%.4g asked, %.2fx real time, %s)\n",
            plugin.summary().substr(0, plugin.summary().find('\n')).c_str(), done, done == 1 ? "" : "s",
            tileWidth, tileHeight,
            tiles.sets.size() > 1 ? (" on " + std::to_string(tiles.sets.size()) + " tiles").c_str() : "",
            elapsed, achieved, options.fps, achieved / options.fps,
            plugin.clockDriven() ? "frame time" : "wall clock");
        for (auto& sink : sinks) {
            std::printf("wrote %s\n", sink->finish().c_str());
        }
    } catch (...) {
        renderer.close();
        throw;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::string defaultPlugin = render::defaultPluginPath();
    render::RenderOptions options;
    try {
        options = render::parseOptions(std::vector<std::string>(argv + 1, argv + argc), defaultPlugin);
    } catch (const render::UsageError& e) {
        std::fprintf(stderr, "ffgl-render: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(render::usageText(defaultPlugin).c_str(), stdout);
        return 0;
    }
    try {
        return run(options);
    } catch (const render::ParamError& e) {
        std::fprintf(stderr, "ffgl-render: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ffgl-render: %s\n", e.what());
        return 1;
    }
}
