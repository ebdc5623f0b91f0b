// Emberplate's passes: the heat simulation (picture and previous field -> new field), the per-cell
// pass (field -> what every pixel of a cell shares) and the thermal display (field and per-cell
// results -> coloured cells). Each pass's uniforms are one struct whose fields name what every
// packed component holds; the renderer, the benchmark and the tests all pack and set them here.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "CellGrid.h"
#include "EmberplateParams.h"
#include "GlProgram.h"
#include "GlTexture.h"
#include "SharedPrograms.h"

namespace emberplate {

// The heat simulation pass's uniforms (HeatSimulation.glsl).
struct HeatUniforms {
    struct Source {  // uSrcP
        float maxU;  // used part of the input texture
        float maxV;
        float reset;  // 1: the previous field is dropped, the picture's heat alone is kept
        float dt;     // frame step, seconds
    } source;
    struct Heat {    // uHeat
        float mode;  // Heat From, a whole number
        float gain;  // multiplies the raw heat
        float low;   // edges of the heat smoothstep
        float high;
    } heat;
    struct Flame {         // uFlame
        float rise;        // cells per second
        float keep;        // share of the risen heat that survives this frame
        float turbulence;  // sideways wobble of the rising heat
        float spread;      // blur of the rising heat
    } flame;
    struct Misc {          // uMisc
        float time;        // effect clock, seconds
        float audioBoost;  // added share of heat
        float extentX;     // grid extent over picture extent, at least 1
        float extentY;
    } misc;
    float gridWidth;  // uGrid, cells
    float gridHeight;
};

// The thermal display pass's uniforms (ThermalDisplay.glsl).
struct DisplayUniforms {
    struct Source {  // uSrcP
        float maxU;  // used part of the input texture
        float maxV;
        float sourceMix;  // mix of the output towards the input picture
        float opacity;    // multiplies colour and alpha
    } source;
    struct Cell {      // uCell
        float side;    // pixels
        float gap;     // fraction of the side
        float shape;   // 0 square, 1 round, 2 diamond
        float smooth;  // blend towards the interpolated heat
    } cell;
    struct Palette {            // uPal
        float palette;          // 0 to 7, 7 the custom colours
        float shift;            // added to the heat (half of it) before the palette
        float cyclePhase;       // 0 to 1
        float transparentCold;  // 1 or 0
    } palette;
    struct Glyph {       // uGlyph
        float type;      // 0 arrows, 1 hatch, 2 cross, 3 none
        float level;     // heat above which cells carry marks
        float darkness;  // strength of the marks
        float marks;     // 1 when cells carry marks at all: a type other than None, cells of 5 pixels or more
    } glyph;
    struct Dots {      // uDots; z, w unused
        float amount;  // strength of the cold dots
        float level;   // heat below which they show
    } dots;
    std::array<float, 4> colorA;  // uColA, RGBA: cold end of the custom palette
    std::array<float, 4> colorB;  // uColB, RGBA: hot end
    float gridWidth;              // uGrid, cells
    float gridHeight;
    float viewWidth;  // uView, pixels
    float viewHeight;
};

// The parameter values one frame uses, each read once: the host may change them meanwhile.
struct Settings {
    std::array<float, RowCount> values;  // by row, in the row's own unit; colour rows unused
    std::array<float, 4> colorA;         // RGBA
    std::array<float, 4> colorB;
};

// What the renderer knows of one frame beyond the settings.
struct PassFrame {
    float maxU;  // used part of the input texture
    float maxV;
    float viewWidth;  // pixels
    float viewHeight;
    CellGrid grid;
    float dt;  // frame step, seconds, at most 0.1
    bool reset;
    float time;  // the renderer's clocks, advanced for this frame
    float audioBoost;
    float cyclePhase;
};

HeatUniforms heatUniforms(const Settings& settings, const PassFrame& frame);
DisplayUniforms displayUniforms(const Settings& settings, const PassFrame& frame);

// Which display program a frame's uniforms need. A software rasteriser pays for code that a frame
// does not need (it runs both sides of a select, and the body of an if that no pixel takes), so that
// code is left out of the program the frame draws with; but it also compiles each program's machine
// code anew, at a cost that grows with their number, so there are three:
//   Cells   (Smooth 0, Source Mix 0: the defaults) reads the per-cell colour and samples no input;
//   Smooth  (Smooth alone) colours every pixel from its own smoothed heat, and samples no input;
//   Source  (any Source Mix) does that too, and mixes the input in.
// Each draws the settings of the ones before it alike (Smooth 0 leaves the heat the cell's own,
// Source Mix 0 the picture without the input).
struct DisplayVariant {
    bool full;    // colours every pixel from its own heat
    bool source;  // samples the input and mixes it in; only with full

    static constexpr int Count = 3;
    int index() const { return full ? (source ? 2 : 1) : 0; }
    static DisplayVariant fromIndex(int i) { return {i != 0, i == 2}; }
};
DisplayVariant displayVariant(const DisplayUniforms& uniforms);

// The grid-sized targets: the heat field, written in turn, and what the per-cell pass writes for the
// display pass. All are made, remade and released together, whenever the grid size changes. With
// them, the display's sampler for an input that meets the output texel for pixel.
class ThermalField {
public:
    // True when every target exists at the grid size on return; remade ones start transparent black.
    bool ensure(int32_t gridWidth, int32_t gridHeight);
    void release();
    // Lets go of every target and the sampler without a GL call, when no context of their share
    // group is current; they end with the group.
    void abandonToGroup();

    // True when the field holds a heat field of that size already.
    bool holds(int32_t gridWidth, int32_t gridHeight) const;
    const fx::gl::RenderTarget& latestHeat() const { return heat[current]; }
    const fx::gl::RenderTarget& nextHeat() const { return heat[1 - current]; }
    // The target just written by the heat pass becomes the latest field.
    void swap() { current = 1 - current; }
    const fx::gl::RenderTarget& cells() const { return cellResults; }
    // Binds the nearest sampler to the current unit, whose texture is the input. A sampler also
    // overrides the texture's choice to decode sRGB or not (where GL offers that choice), so the
    // texture's choice is copied onto it: a host that hands over sRGB-encoded values to be read as
    // they stand gets them read so through the sampler too.
    void bindNearestInput(uint32_t unit) const;

private:
    fx::gl::RenderTarget heat[2];
    fx::gl::RenderTarget cellResults;  // two grids side by side (ThermalCells.glsl)
    int32_t current = 0;
    fx::gl::Sampler nearest;            // for an input of the output's size (InputPicture)
    bool choosesDecode = false;         // GL_EXT_texture_sRGB_decode
    mutable int32_t nearestDecode = 0;  // the sampler's sRGB decode setting, as last set
};

// The host's input picture, and whether its used part has the output's size: then every output pixel
// samples the centre of one texel, where a nearest sample gives what the linear filter gives, for
// less.
struct InputPicture {
    fx::gl::TextureRef texture;
    bool texelPerPixel;
};

// Where the display pass draws: a framebuffer and the viewport within it.
struct OutputTarget {
    uint32_t framebuffer;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The passes' programs, shared with every other instance in the share group of the context they are
// used in (SharedPrograms: a host with unshared contexts gets one set of programs per context). Each
// use* call binds its pass's target and viewport, makes its program current with its textures (unit 0
// the field, unit 1 the input, unit 2 the per-cell results) and its uniforms; the caller then draws
// one full-screen triangle. Every use sets every uniform its program reads: other instances draw with
// the same program and leave their own values in it.
class ThermalPasses {
public:
    ThermalPasses();

    // Holds the programs of the current context's group, building those every frame needs (heat and
    // cells) unless another instance did. A display program is built when a frame first needs it:
    // building them all up front would cost the first frame a compile, a link and, on a software
    // rasteriser, the machine code of every program, for settings the host may never choose. Every
    // program's uniform locations are looked up when it is built, so no other frame asks GL for one.
    bool build();
    // For one frame drawn with the passes: holds and locks the programs of the current context's
    // group (another context's may not exist here; another thread must not set their uniforms
    // meanwhile), building heat and cells if that group has none yet. Not locked when they cannot be
    // had: the frame cannot be drawn.
    std::unique_lock<std::mutex> prepare();
    void release();

    void useHeat(const HeatUniforms& uniforms, const ThermalField& field, fx::gl::TextureRef input);
    // Without colours (the Smooth and Source programs read none), only the half with the marks is drawn.
    void useCells(const DisplayUniforms& uniforms, const ThermalField& field, bool colours);
    // A variant that samples the input samples a texel-per-pixel one with the nearest sampler, left
    // bound until finishDisplay() with the same arguments, after the draw.
    void useDisplay(const DisplayUniforms& uniforms, DisplayVariant variant, const ThermalField& field,
                    const InputPicture& input, const OutputTarget& output);
    void finishDisplay(DisplayVariant variant, const InputPicture& input);

    // The per-cell pass, then the display pass; draw() draws one full-screen triangle. False, with
    // nothing drawn, when the display program the uniforms need cannot be built.
    template <typename Draw>
    bool drawDisplay(const DisplayUniforms& uniforms, const ThermalField& field, const InputPicture& input,
                     const OutputTarget& output, Draw&& draw) {
        const DisplayVariant variant = displayVariant(uniforms);
        if (!ensureDisplay(variant)) return false;
        useCells(uniforms, field, !variant.full);
        draw();
        useDisplay(uniforms, variant, field, input, output);
        draw();
        finishDisplay(variant, input);
        return true;
    }

private:
    bool ensureDisplay(DisplayVariant variant);

    fx::gl::SharedPrograms programs;
};

}  // namespace emberplate
