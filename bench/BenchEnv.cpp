/*
 * Holds one process-wide bench environment: a GL context, the GL interposer, three plugin sessions
 * on driven clocks, input pictures cached per size, and warm Stages cached per plugin, size and
 * preset. stage() builds a Stage, counts the allocations made during create and the first frame,
 * then warms it up. startCost times a second instance's first frame in the same context and in a
 * sharing context, and a first instance's in a context of its own, and makes the main context
 * current again afterwards. Samples kept with addSample live in a static map keyed by string and
 * are summarised by median and worst.
 */
#include "BenchEnv.h"

#include <glad/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "AllocCounter.h"
#include "BenchPicture.h"
#include "GlInterposer.h"
#include "PluginClock.h"

namespace bench {
namespace {

// This count includes the counted first frame, so three more frames follow it.
constexpr int WarmUpFrames = 4;

// Defaults sets nothing. Costliest sets six named parameters, and a missing name or a failed
// setFloat makes the result false; because && short-circuits, the parameters after the first
// failure are left unset.
bool applyPreset(const ffglhost::HostSession& session, ffglhost::HostInstance& instance, Preset preset) {
    if (preset == Preset::Defaults) return true;
    const struct {
        const char* name;
        float value;
    } costliest[] = {
        {"Smooth", 1.0f},    {"Source Mix", 0.5f},       {"Glyphs", 0.0f},
        {"Cell Size", 5.0f}, {"Transparent Cold", 1.0f}, {"Palette Cycle", 1.0f},
    };
    bool ok = true;
    for (const auto& setting : costliest) {
        const ffglhost::ParamInfo* param = session.find(setting.name);
        ok = ok && param != nullptr && instance.setFloat(param->index, setting.value) == FF_SUCCESS;
    }
    return ok;
}

std::map<std::string, std::vector<double>>& store() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

}  // namespace

const char* pluginLabel(Plugin plugin) {
    return plugin == Plugin::Effect ? "emberplate" : plugin == Plugin::Baseline ? "baseline" : "passthrough";
}

const char* presetLabel(Preset preset) {
    return preset == Preset::Defaults ? "defaults" : "costliest";
}

Env& Env::get() {
    static Env env;
    return env;
}

// Opening stops at the first failure, leaving that step's message in failure. An empty
// baselinePath skips the baseline session entirely.
bool Env::open(const std::string& effectPath, const std::string& baselinePath,
               const std::string& passThroughPath) {
    context = ffglhost::createGlContext(failure);
    if (!context) return false;
    if (!installGlInterposer()) {
        failure = "the GL interposer could not resolve every GL entry point";
        return false;
    }
    // Opened as hosts open them: initialised (code 34) and every range asked (41), so the plugins take
    // real parameter units. Their clocks are driven: on the wall clock the heat, and with it how many
    // cells carry marks, would follow the load of the machine.
    const auto open = [this](ffglhost::HostSession& session, const std::string& path) {
        ffglhost::SessionOptions options;
        options.time = ffglhost::PluginTime::Driven;
        if (!session.open(path, options)) {
            failure = session.error();
            return false;
        }
        return true;
    };
    return open(effect, effectPath) && (baselinePath.empty() || open(baseline, baselinePath)) &&
           open(passThrough, passThroughPath);
}

std::string Env::contextDescription() const {
    if (!context) return std::string();
    // A plugin left on the wall clock still runs, but its figures follow the load of the machine.
    std::string wall;
    // Each open session that is not on a driven clock adds its own notice; when there is none, the
    // note for driven clocks is given instead, matching the 1/60 s step in frame().
    for (const ffglhost::HostSession* session : {&effect, &baseline, &passThrough}) {
        if (session->isOpen() && !session->clockDriven()) {
            wall += "; wall clock for " + session->library().path() + ": " + session->clockNotice();
        }
    }
    return context->description() + (wall.empty() ? "; plugin clocks driven at 60 frames a second" : wall);
}

const ffglhost::HostSession& Env::session(Plugin plugin) const {
    return plugin == Plugin::Effect ? effect : plugin == Plugin::Baseline ? baseline : passThrough;
}

const ffglhost::PluginLibrary& Env::library(Plugin plugin) const {
    return session(plugin).library();
}

// Pictures are cached by size.label, so two sizes that share a label also share the first picture
// made. When creation fails, null is returned and nothing is cached.
const ffglhost::InputTexture* Env::input(const FrameSize& size) {
    auto found = inputs.find(size.label);
    if (found != inputs.end()) return &found->second;
    ffglhost::InputTexture texture;
    const std::vector<uint8_t> texels = benchPicture(size.width, size.height);
    if (!ffglhost::createInputTexture(texture, uint32_t(size.width), uint32_t(size.height), texels.data())) {
        return nullptr;
    }
    return &inputs.emplace(size.label, texture).first->second;
}

Stage* Env::stage(Plugin plugin, const FrameSize& size, Preset preset) {
    // The key has the form plugin/size/preset, for example "passthrough/L/defaults" for a size
    // labelled L.
    if (plugin == Plugin::Baseline && !hasBaseline()) return nullptr;
    const std::string key = std::string(pluginLabel(plugin)) + "/" + size.label + "/" + presetLabel(preset);
    auto found = stages.find(key);
    if (found != stages.end()) return found->second.get();

    const ffglhost::InputTexture* picture = input(size);
    if (picture == nullptr) return nullptr;
    auto made = std::make_unique<Stage>(library(plugin));
    Stage& s = *made;
    startCountingAllocations();
    const bool created = s.instance.create(uint32_t(size.width), uint32_t(size.height));
    const AllocationCounts atCreate = stopCountingAllocations();
    // This is set from each Effect stage until a nonzero count has been recorded.
    if (plugin == Plugin::Effect && allocationsAtInstantiate == 0)
        allocationsAtInstantiate = atCreate.outsideGl;
    bool ok = created && applyPreset(session(plugin), s.instance, preset) &&
              ffglhost::createHostFramebuffer(s.output, size.width, size.height);
    if (ok) {
        s.texture = FFGLTextureStruct{picture->width, picture->height, picture->hardwareWidth,
                                      picture->hardwareHeight, picture->texture};
        s.record.numInputTextures = 1;
        s.record.inputTextures = s.textures;
        s.record.HostFBO = s.output.framebuffer;

        // The GL call counters are reset here so that only the first frame's calls are counted.
        resetGlCalls();
        startCountingAllocations();
        const FFResult firstResult = frame(s);
        s.first.allocations = stopCountingAllocations().outsideGl;
        s.first.glCalls = totalGlCalls();
        s.first.uniformLookups = glCallsOf("glGetUniformLocation");
        ok = firstResult == FF_SUCCESS;
        // The loop starts at 1 because the first frame has already run, and it stops at the first
        // failed frame.
        for (int i = 1; i < WarmUpFrames && ok; ++i) {
            ok = frame(s) == FF_SUCCESS;
        }
        // Finishing here keeps the warm-up's queued GPU work out of any timing that follows.
        glFinish();
    }
    // A failed Stage is released and not cached, so the next call with the same key tries again.
    if (!ok) {
        ffglhost::releaseHostFramebuffer(s.output);
        s.instance.destroy();
        return nullptr;
    }
    return stages.emplace(key, std::move(made)).first->second.get();
}

// Finishing before the start drops earlier queued work, and finishing after includes the frame's
// GPU time. The result is -1 when the frame fails.
double Env::timedFirstFrame(Stage& fresh) const {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const FFResult result = frame(fresh);
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result == FF_SUCCESS ? seconds : -1.0;
}

// Runs in a context of its own, so the first frame meets nothing built yet. Everything is released
// while that context is still alive, and the result is false if the main context cannot be made
// current again, even when the measurements succeeded.
bool Env::firstInstanceCost(Plugin plugin, const FrameSize& size, StartCost& cost) {
    std::string error;
    std::unique_ptr<ffglhost::GlContext> own = ffglhost::createGlContext(error);
    if (!own) return false;
    ffglhost::InputTexture picture;
    const std::vector<uint8_t> texels = benchPicture(size.width, size.height);
    Stage fresh(library(plugin));
    bool ok =
        ffglhost::createInputTexture(picture, uint32_t(size.width), uint32_t(size.height), texels.data()) &&
        ffglhost::createHostFramebuffer(fresh.output, size.width, size.height) &&
        fresh.instance.create(uint32_t(size.width), uint32_t(size.height));
    if (ok) {
        fresh.texture = FFGLTextureStruct{picture.width, picture.height, picture.hardwareWidth,
                                          picture.hardwareHeight, picture.texture};
        fresh.record.numInputTextures = 1;
        fresh.record.inputTextures = fresh.textures;
        fresh.record.HostFBO = fresh.output.framebuffer;
        cost.firstInstance = timedFirstFrame(fresh);
        for (int i = 1; i < WarmUpFrames; ++i) frame(fresh);
        // After warm-up, the costliest preset is applied live, and the next frame is timed with
        // its allocations and uniform lookups counted; liveChange stays -1 if the preset fails.
        const bool changed = applyPreset(session(plugin), fresh.instance, Preset::Costliest);
        resetGlCalls();
        startCountingAllocations();
        cost.liveChange = changed ? timedFirstFrame(fresh) : -1.0;
        cost.liveChangeAllocations = stopCountingAllocations().outsideGl;
        cost.liveChangeUniformLookups = glCallsOf("glGetUniformLocation");
    }
    fresh.instance.destroy();
    ffglhost::releaseHostFramebuffer(fresh.output);
    ffglhost::releaseInputTexture(picture);
    own.reset();
    return context->makeCurrent() && ok;
}

double Env::secondSharedCost(Plugin plugin, const FrameSize& size, const Stage& warm) {
    // The sharing context and its target are made once, sized for the first call; later calls
    // reuse both. On failure, the main context is restored and sharing is dropped, so a later call
    // tries again.
    if (!sharing) {
        sharing.emplace(frames::SharedContext::sharingCurrent());
        if (!sharing->made() || !sharing->makeCurrent() ||
            !ffglhost::createHostFramebuffer(sharingTarget, size.width, size.height)) {
            context->makeCurrent();
            sharing.reset();
            return -1.0;
        }
    } else if (!sharing->makeCurrent()) {
        return -1.0;
    }
    Stage fresh(library(plugin));
    double seconds = -1.0;
    if (fresh.instance.create(uint32_t(size.width), uint32_t(size.height))) {
        fresh.output = sharingTarget;
        // A sharing context sees the warm stage's texture, but framebuffer objects are not shared
        // between contexts, so the stage draws into the sharing context's own target.
        fresh.texture = warm.texture;
        fresh.record = warm.record;
        // The copied record still points into warm's textures array, so it is repointed at this
        // Stage's own.
        fresh.record.inputTextures = fresh.textures;
        fresh.record.HostFBO = sharingTarget.framebuffer;
        seconds = timedFirstFrame(fresh);
        fresh.instance.destroy();
    }
    return context->makeCurrent() ? seconds : -1.0;
}

Env::StartCost Env::startCost(Plugin plugin, const FrameSize& size) {
    StartCost cost{-1.0, -1.0, 0, 0, -1.0, -1.0};
    // A warm stage means this plugin has already drawn in the main context before the second
    // instance is timed.
    Stage* warm = stage(plugin, size);
    if (warm == nullptr) return cost;
    Stage fresh(library(plugin));
    if (fresh.instance.create(uint32_t(size.width), uint32_t(size.height))) {
        // The second instance draws into the warm stage's framebuffer from the warm stage's
        // texture, in the same context.
        fresh.output = warm->output;
        fresh.texture = warm->texture;
        fresh.record = warm->record;
        fresh.record.inputTextures = fresh.textures;
        cost.secondInstance = timedFirstFrame(fresh);
        fresh.instance.destroy();
    }
    cost.secondShared = secondSharedCost(plugin, size, *warm);
    if (!firstInstanceCost(plugin, size, cost)) cost.firstInstance = -1.0;
    return cost;
}

// The framebuffer and viewport are bound before every call. The stage's own clock advances by 1/60
// s before the call, so after four frames the plugin sees 4/60 s.
FFResult Env::frame(Stage& s) const {
    glBindFramebuffer(GL_FRAMEBUFFER, s.output.framebuffer);
    glViewport(0, 0, s.output.width, s.output.height);
    s.seconds += 1.0 / 60.0;
    ffglhost::PluginClock::setSeconds(s.seconds);
    return s.library.processFrame(s.instance.id(), &s.record);
}

// The sharing target is released inside its own context. Instances are destroyed before their
// sessions close, and the main context goes last.
void Env::close() {
    if (sharing) {
        if (sharing->makeCurrent()) ffglhost::releaseHostFramebuffer(sharingTarget);
        context->makeCurrent();
        sharing.reset();
    }
    for (auto& entry : stages) {
        ffglhost::releaseHostFramebuffer(entry.second->output);
        entry.second->instance.destroy();
    }
    stages.clear();
    for (auto& entry : inputs) ffglhost::releaseInputTexture(entry.second);
    inputs.clear();
    effect.close();
    baseline.close();
    passThrough.close();
    context.reset();
}

void addSample(const std::string& key, double value) {
    // The entry for a new key is created on first use.
    store()[key].push_back(value);
}

const std::vector<double>* samples(const std::string& key) {
    const auto found = store().find(key);
    return found == store().end() ? nullptr : &found->second;
}

// Sorts a copy of the samples: {3, 1, 2, 4} becomes 1, 2, 3, 4, giving (2 + 3) / 2 = 2.5. An
// unknown key or an empty list gives NaN.
double median(const std::string& key) {
    const std::vector<double>* all = samples(key);
    if (all == nullptr || all->empty()) return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted = *all;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// The largest sample, or NaN for an unknown key or an empty list.
double worst(const std::string& key) {
    const std::vector<double>* all = samples(key);
    if (all == nullptr || all->empty()) return std::numeric_limits<double>::quiet_NaN();
    return *std::max_element(all->begin(), all->end());
}

}  // namespace bench
