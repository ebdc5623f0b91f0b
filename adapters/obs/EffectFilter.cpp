/*
 * Registers the filter with OBS and implements it. Free callbacks in the anonymous namespace turn
 * OBS's void* data back into an EffectFilter and forward to it, while properties and defaults,
 * which OBS may request with no filter, hold the shared EffectSession only for the call. Each
 * frame, tick records OBS's frame time. render then either skips, passes the target through, or
 * draws the target into inputRender, runs the instance from that texture into outputRender's
 * framebuffer between glState's save, handOver and giveBack, and draws outputRender in the
 * target's place. The instance is created on the first drawn frame and resized when the target's
 * size changes; releaseGraphics must run in the graphics context before the destructor gives the
 * session back.
 */
#include "EffectFilter.h"

#include <EffectSession.h>
#include <PluginTime.h>
#include <glad/gl.h>

#include "EffectProperties.h"
#include "FilterKeys.h"
#include "GlEntryPoints.h"
#include "SoundProperties.h"

namespace obsfilter {

namespace {

// The id OBS keeps the filter's type under; saved scenes refer to filters by it.
constexpr const char* FilterId = "vexlo_emberplate_filter";

// Eight-bit sRGB and its half-float form both count as SDR; every other space does not.
bool isSdr(gs_color_space space) {
    return space == GS_CS_SRGB || space == GS_CS_SRGB_16F;
}

// Offers sRGB as the only preferred space; a target may still answer with another one, which isSdr
// then rejects.
gs_color_space targetColorSpace(obs_source_t* target) {
    const gs_color_space preferred = GS_CS_SRGB;
    return obs_source_get_color_space(target, 1, &preferred);
}

EffectFilter* filterOf(void* data) {
    return static_cast<EffectFilter*>(data);
}

const char* displayName(void*) {
    return obs_module_text("VexloEmberplate");
}

// OBS keeps the returned pointer as the filter's data, hands it to every callback below, and gives
// it to destroy at the end.
void* create(obs_data_t* settings, obs_source_t* source) {
    return new EffectFilter(settings, source);
}

void destroy(void* data) {
    EffectFilter* filter = filterOf(data);
    // The instance and the texrenders are released inside the graphics context before the delete,
    // since the destructor makes no GL call.
    obs_enter_graphics();
    filter->releaseGraphics();
    obs_leave_graphics();
    delete filter;
}

void update(void* data, obs_data_t* settings) {
    filterOf(data)->update(settings);
}

// Returning false tells OBS the property view needs no refresh. With null data, as in a property
// list made without a filter, a press does nothing.
bool eventClicked(obs_properties_t*, obs_property_t* property, void* data) {
    if (data != nullptr) {
        filterOf(data)->fire(obs_property_name(property));
    }
    return false;
}

// OBS asks for properties and defaults without a filter too (data null): the effect's part then comes
// from the session the module holds.
obs_properties_t* properties(void* data) {
    if (data != nullptr) {
        return filterOf(data)->properties();
    }
    obs_properties_t* props = obs_properties_create();
    // Holding the session for the call keeps it from closing while its params are read; when it is
    // not open, only the sound properties appear.
    if (EffectSession::get().acquire()) {
        addEffectProperties(props, EffectSession::get().session().params(), eventClicked);
        EffectSession::get().release();
    }
    addSoundProperties(props, nullptr);
    return props;
}

void defaults(obs_data_t* settings) {
    // Without an open session, the effect's keys get no defaults and only the sound defaults are
    // set.
    if (EffectSession::get().acquire()) {
        setEffectDefaults(settings, EffectSession::get().session().params());
        EffectSession::get().release();
    }
    setSoundDefaults(settings);
}

void videoTick(void* data, float) {
    filterOf(data)->tick();
}

void videoRender(void* data, gs_effect_t*) {
    filterOf(data)->render();
}

// OBS's preferred list and its count are ignored; the answer depends only on the target, through
// colorSpace().
gs_color_space videoColorSpace(void* data, size_t, const gs_color_space*) {
    return filterOf(data)->colorSpace();
}

}  // namespace

obs_source_info effectFilterInfo() {
    // Value-initialised, so every callback not set below stays null, which OBS reads as not
    // provided.
    obs_source_info info{};
    info.id = FilterId;
    info.type = OBS_SOURCE_TYPE_FILTER;
    // Not OBS_SOURCE_SRGB: the effect's premultiplied output is in sRGB-encoded values, so it is
    // blended over what lies below in those values, as the effect's own hosts blend it.
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = displayName;
    info.create = create;
    info.destroy = destroy;
    info.update = update;
    info.get_properties = properties;
    info.get_defaults = defaults;
    info.video_tick = videoTick;
    info.video_render = videoRender;
    info.video_get_color_space = videoColorSpace;
    return info;
}

// holdsEffect is set from acquire() before the body; when that fails, instance, effectSettings and
// audioFeed stay null and every frame passes through.
EffectFilter::EffectFilter(obs_data_t* settings, obs_source_t* filterSource)
    : source(filterSource), holdsEffect(EffectSession::get().acquire()) {
    if (holdsEffect) {
        instance = std::make_unique<ffglhost::HostInstance>(EffectSession::get().session().library());
        effectSettings = std::make_unique<EffectSettings>(EffectSession::get().session().params());
        audioFeed = std::make_unique<AudioFeed>(EffectSession::get().session().params());
    }
    // The texrenders are RGBA with no depth buffer; their size is given each frame when they
    // begin.
    obs_enter_graphics();
    inputRender = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    outputRender = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    obs_leave_graphics();
    // update runs last, so the first settings reach effectSettings and audioFeed before any frame.
    update(settings);
}

EffectFilter::~EffectFilter() {
    // Both read the session's parameters, and the sound stops being captured before the filter goes.
    audioFeed.reset();
    effectSettings.reset();
    if (holdsEffect) {
        EffectSession::get().release();
    }
}

void EffectFilter::releaseGraphics() {
    // Only an instance with an id, which ensureInstance created, is destroyed; save gets 0 because
    // no input texture is bound here.
    if (instance != nullptr && instance->id() != nullptr) {
        glState.save(0);
        instance->destroy();
        glState.giveBack();
    }
    gs_texrender_destroy(inputRender);
    gs_texrender_destroy(outputRender);
    // Both pointers are cleared after destruction, so nothing afterwards holds a destroyed
    // texrender.
    inputRender = nullptr;
    outputRender = nullptr;
}

void EffectFilter::update(obs_data_t* data) {
    // effectSettings and audioFeed exist together or not at all, so checking one covers both.
    if (effectSettings != nullptr) {
        effectSettings->read(data);
        audioFeed->choose(obs_data_get_string(data, keys::audioSource));
    }
}

obs_properties_t* EffectFilter::properties() {
    obs_properties_t* props = obs_properties_create();
    if (holdsEffect) {
        addEffectProperties(props, EffectSession::get().session().params(), eventClicked);
    }
    addSoundProperties(props, obs_filter_get_parent(source));
    return props;
}

void EffectFilter::fire(const char* event) {
    if (effectSettings != nullptr) {
        effectSettings->fire(event);
    }
}

// OBS calls this each frame before render; frameTime drives both the effect's clock and render's
// draw-once check.
void EffectFilter::tick() {
    if (audioFeed != nullptr) {
        audioFeed->follow(source);
    }
    frameTime = obs_get_video_frame_time();
    // The first tick fixes time zero: if OBS's first frame is at 5.0 s, a frame at 5.5 s gives the
    // effect 0.5 s.
    if (!ticked) {
        firstFrameTime = frameTime;
        ticked = true;
    }
}

gs_color_space EffectFilter::colorSpace() const {
    obs_source_t* target = obs_filter_get_target(source);
    // With no target yet, the filter reports sRGB.
    if (target == nullptr) {
        return GS_CS_SRGB;
    }
    const gs_color_space space = targetColorSpace(target);
    // An SDR target is reported as plain sRGB whatever its precision; other spaces are reported
    // unchanged, and render passes those through.
    return isSdr(space) ? GS_CS_SRGB : space;
}

void EffectFilter::render() {
    obs_source_t* target = obs_filter_get_target(source);
    obs_source_t* parent = obs_filter_get_parent(source);
    const uint32_t width = target != nullptr ? obs_source_get_base_width(target) : 0;
    const uint32_t height = target != nullptr ? obs_source_get_base_height(target) : 0;
    // A missing parent or an empty size skips silently; the later cases log once per kind through
    // passThrough.
    if (parent == nullptr || width == 0 || height == 0) {
        obs_source_skip_video_filter(source);
        return;
    }
    if (!isSdr(targetColorSpace(target))) {
        passThrough(PassThrough::NotSdr, "the picture is not SDR; it passes through unchanged");
        return;
    }
    if (!holdsEffect) {
        passThrough(PassThrough::NoEffect, "the effect could not be loaded");
        return;
    }
    if (!glEntryPointsReady()) {
        passThrough(PassThrough::NoEffect, "OBS's graphics context has no OpenGL 3.3");
        return;
    }
    // A scene shown in two views renders the filter twice with one frameTime and size; the second
    // render finds drawn set and reuses outputRender without stepping the effect. A new size draws
    // again.
    const bool drawnThisFrame =
        drawn && drawnFrameTime == frameTime && drawnWidth == width && drawnHeight == height;
    // A failed draw leaves drawn false, so a second render of the same frame tries again.
    if (!drawnThisFrame && !drawEffect(target, parent, width, height)) {
        passThrough(PassThrough::NoEffect, "the effect refused the frame");
        return;
    }
    drawOutput(width, height);
}

bool EffectFilter::drawEffect(obs_source_t* target, obs_source_t* parent, uint32_t width, uint32_t height) {
    // Cleared first so that every early return leaves the output marked as not drawn.
    drawn = false;
    if (!renderInput(target, parent, width, height)) {
        return false;
    }
    gs_texture_t* inputTexture = gs_texrender_get_texture(inputRender);
    if (inputTexture == nullptr) {
        return false;
    }
    // OpenGL's texture object is the GLuint this points to.
    const GLuint input = *static_cast<const GLuint*>(gs_texture_get_obj(inputTexture));
    gs_texrender_reset(outputRender);
    if (!gs_texrender_begin(outputRender, width, height)) {
        return false;
    }
    vec4 clear{};
    // The output starts transparent, so anything the effect leaves unwritten shows what lies
    // below.
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    GLint output = 0;
    // Read after begin: the framebuffer bound for outputRender is the one the effect draws into.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    // giveBack comes before gs_texrender_end, so that OBS's call runs with the state glState
    // recorded rather than the effect's.
    glState.save(input);
    glState.handOver(GLuint(output), GLsizei(width), GLsizei(height));
    drawn = runEffect(input, GLuint(output), width, height);
    glState.giveBack();
    gs_texrender_end(outputRender);
    // The frame and size are stored even on failure; drawn decides whether render may reuse them.
    drawnFrameTime = frameTime;
    drawnWidth = width;
    drawnHeight = height;
    return drawn;
}

// As OBS's own filters take their target: cleared to transparent, drawn with OBS's blending, so the
// texture holds premultiplied colour, which is what an FFGL effect takes. The projection is upside
// down against OBS's own so that the picture's bottom row comes first, as FFGL effects expect.
bool EffectFilter::renderInput(obs_source_t* target, obs_source_t* parent, uint32_t width, uint32_t height) {
    gs_texrender_reset(inputRender);
    if (!gs_texrender_begin_with_color_space(inputRender, width, height, GS_CS_SRGB)) {
        return false;
    }
    gs_blend_state_push();
    gs_blend_function_separate(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA, GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    vec4 clear{};
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_ortho(0.0f, float(width), float(height), 0.0f, -100.0f, 100.0f);
    const uint32_t parentFlags = obs_source_get_output_flags(parent);
    const bool customDraw = (parentFlags & OBS_SOURCE_CUSTOM_DRAW) != 0;
    const bool async = (parentFlags & OBS_SOURCE_ASYNC) != 0;
    // Only a synchronous parent without custom drawing that is itself the target is drawn with
    // obs_source_default_render; anything else, including a target that is another filter, goes
    // through obs_source_video_render.
    if (target == parent && !customDraw && !async) {
        obs_source_default_render(target);
    } else {
        obs_source_video_render(target);
    }
    gs_blend_state_pop();
    gs_texrender_end(inputRender);
    return true;
}

bool EffectFilter::runEffect(uint32_t input, uint32_t output, uint32_t width, uint32_t height) {
    if (!ensureInstance(width, height)) {
        return false;
    }
    sendFrameInputs();
    // The width and height double as hardware width and height, because the texrender is exactly
    // the frame's size.
    FFGLTextureStruct texture{width, height, width, height, input};
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct record{1, inputs, output};
    // Any result other than FF_SUCCESS counts as the effect refusing the frame.
    return instance->processRecord(&record) == FF_SUCCESS;
}

// An instance refused at 1920x1080 is not asked for again until the size changes, say to 1280x720.
// The refused size starts at 0x0, which never matches because render returns before a zero size.
bool EffectFilter::ensureInstance(uint32_t width, uint32_t height) {
    if (instance->id() != nullptr) {
        if (width != instanceWidth || height != instanceHeight) {
            instance->resize(width, height);
            instanceWidth = width;
            instanceHeight = height;
        }
        return true;
    }
    if (width == refusedWidth && height == refusedHeight) {
        return false;
    }
    if (!instance->create(width, height)) {
        refusedWidth = width;
        refusedHeight = height;
        return false;
    }
    instance->setHostInfo("OBS Studio", obs_get_version_string());
    // A new instance holds none of the values yet, so every setting and the sound are marked to be
    // sent before its first frame.
    effectSettings->resendAll();
    audioFeed->resend();
    instanceWidth = width;
    instanceHeight = height;
    return true;
}

void EffectFilter::sendFrameInputs() {
    // OBS frame times are nanoseconds: 2.5e9 after the first frame gives 2.5 seconds.
    const double seconds = double(frameTime - firstFrameTime) / 1e9;
    // The time goes first, then the settings and beat, then the sound, all before processRecord.
    embedded::setPluginTime(EffectSession::get().session().library(), instance->id(), seconds);
    effectSettings->apply(*instance, seconds);
    audioFeed->send(*instance);
}

// The output texture's bytes are what the effect wrote; drawn as OBS's filters draw theirs, they
// reach the target unchanged: read without decoding and written without encoding, unless the
// caller asked for linear blending, where decoding and encoding again give the same bytes back.
// The effect's output is premultiplied, which OBS's filters' outputs are too.
void EffectFilter::drawOutput(uint32_t width, uint32_t height) {
    gs_texture_t* texture = gs_texrender_get_texture(outputRender);
    gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
    gs_eparam_t* image = gs_effect_get_param_by_name(effect, "image");
    const bool linear = gs_get_linear_srgb();
    const bool previous = gs_framebuffer_srgb_enabled();
    gs_enable_framebuffer_srgb(linear);
    if (linear) {
        gs_effect_set_texture_srgb(image, texture);
    } else {
        gs_effect_set_texture(image, texture);
    }
    gs_blend_state_push();
    // These factors composite premultiplied colour: where alpha is 0.5 and the colour is already
    // halved, half of what lies below remains.
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    while (gs_effect_loop(effect, "Draw")) {
        // GS_FLIP_V turns the bottom-first rows back into OBS's top-first order.
        gs_draw_sprite(texture, GS_FLIP_V, width, height);
    }
    gs_blend_state_pop();
    // The framebuffer's previous sRGB setting is put back, so later draws are unaffected.
    gs_enable_framebuffer_srgb(previous);
}

void EffectFilter::passThrough(PassThrough kind, const char* why) {
    // One flag per kind, so each filter logs each kind once in its life, while every call still
    // skips the filter.
    if (!told[size_t(kind)]) {
        told[size_t(kind)] = true;
        blog(LOG_WARNING, "[vexlo-emberplate] filter '%s': %s", obs_source_get_name(source), why);
    }
    obs_source_skip_video_filter(source);
}

}  // namespace obsfilter
