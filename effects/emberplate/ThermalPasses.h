// Emberplate's two passes: the heat simulation (picture and previous field -> new field) and the
// thermal display (field -> coloured cells). Each pass's uniforms are one struct whose fields name
// what every packed component holds; the renderer and the benchmark both pack and set them here.
#pragma once

#include <array>

#include "CellGrid.h"
#include "EmberplateParams.h"
#include "GlProgram.h"
#include "GlTexture.h"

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
    struct Glyph {       // uGlyph; w unused
        float type;      // 0 arrows, 1 hatch, 2 cross, 3 none
        float level;     // heat above which cells carry marks
        float darkness;  // strength of the marks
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

// The two programs. Each use* call makes its pass current with its two textures (unit 0 the field,
// unit 1 the input) and its uniforms; the caller binds the target and viewport and draws.
class ThermalPasses {
public:
    // True when both programs were built; the display pass is not tried when the heat pass fails.
    bool build();
    void release();

    void useHeat(const HeatUniforms& uniforms, fx::gl::TextureRef previousField, fx::gl::TextureRef input);
    void useDisplay(const DisplayUniforms& uniforms, fx::gl::TextureRef field, fx::gl::TextureRef input);

private:
    fx::gl::GlProgram heat;
    fx::gl::GlProgram display;
};

}  // namespace emberplate
