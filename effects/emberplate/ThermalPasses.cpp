#include "ThermalPasses.h"

#include <glad/gl.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "GlLoader.h"

namespace emberplate {

extern const char HeatSimulationBody[];
extern const char ThermalCellsBody[];
extern const char ThermalDisplayBody[];
extern const char ThermalPalettePart[];
extern const char FiniteInputPart[];
extern const char DisplayValuesPart[];
extern const char DisplayValuesVertex[];

namespace {

// Texture units: the heat field, the input, and the per-cell results.
constexpr uint32_t FieldUnit = 0;
constexpr uint32_t InputUnit = 1;
constexpr uint32_t CellsUnit = 2;

// Per-cell results are kept in full float: the display then reads exactly what its own per-pixel
// arithmetic would have computed.
constexpr uint32_t CellFormat = GL_RGBA32F;

// GL_EXT_texture_sRGB_decode (not in glad's core header): a texture's or sampler's choice to decode
// sRGB-encoded texels when sampled, decoding by default.
constexpr GLenum SrgbDecodeParameter = 0x8A48;
constexpr GLint DecodeSrgb = 0x8A49;

// A program from the pieces each .glsl body names in its "parts:" line, in that order, after the
// macros of its variant, with the vertex body its "vertex:" line names, if any.
bool buildFrom(fx::gl::GlProgram& program, std::initializer_list<const char*> texts,
               const char* vertexBody = nullptr) {
    std::string body;
    for (const char* text : texts) body += text;
    return vertexBody == nullptr ? fx::gl::buildProgram(program, body.c_str())
                                 : fx::gl::buildProgram(program, body.c_str(), vertexBody);
}

bool buildDisplay(fx::gl::GlProgram& program, DisplayVariant variant) {
    return buildFrom(program,
                     {variant.full ? "#define FULL\n" : "", variant.source ? "#define SOURCE\n" : "",
                      DisplayValuesPart, ThermalPalettePart, FiniteInputPart, ThermalDisplayBody},
                     DisplayValuesVertex);
}

void bindTarget(const fx::gl::RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
}

void setHeatUniforms(fx::gl::GlProgram& p, const HeatUniforms& u) {
    glUseProgram(p.id());
    glUniform1i(p.uniform("uPrev"), FieldUnit);
    glUniform1i(p.uniform("uSrc"), InputUnit);
    glUniform4f(p.uniform("uSrcP"), u.source.maxU, u.source.maxV, u.source.reset, u.source.dt);
    glUniform4f(p.uniform("uHeat"), u.heat.mode, u.heat.gain, u.heat.low, u.heat.high);
    glUniform4f(p.uniform("uFlame"), u.flame.rise, u.flame.keep, u.flame.turbulence, u.flame.spread);
    glUniform4f(p.uniform("uMisc"), u.misc.time, u.misc.audioBoost, u.misc.extentX, u.misc.extentY);
    glUniform2f(p.uniform("uGrid"), u.gridWidth, u.gridHeight);
}

void setPaletteUniforms(fx::gl::GlProgram& p, const DisplayUniforms& u) {
    glUniform4f(p.uniform("uPal"), u.palette.palette, u.palette.shift, u.palette.cyclePhase,
                u.palette.transparentCold);
    glUniform4fv(p.uniform("uColA"), 1, u.colorA.data());
    glUniform4fv(p.uniform("uColB"), 1, u.colorB.data());
}

void setCellUniforms(fx::gl::GlProgram& p, const DisplayUniforms& u) {
    glUseProgram(p.id());
    glUniform1i(p.uniform("uHeatTex"), FieldUnit);
    glUniform4f(p.uniform("uCell"), u.cell.side, u.cell.gap, u.cell.shape, u.cell.smooth);
    setPaletteUniforms(p, u);
    glUniform4f(p.uniform("uGlyph"), u.glyph.type, u.glyph.level, u.glyph.darkness, u.glyph.marks);
    glUniform4f(p.uniform("uDots"), u.dots.amount, u.dots.level, 0.0f, 0.0f);
    glUniform2f(p.uniform("uGrid"), u.gridWidth, u.gridHeight);
}

void setDisplayUniforms(fx::gl::GlProgram& p, const DisplayUniforms& u) {
    glUseProgram(p.id());
    glUniform1i(p.uniform("uHeatTex"), FieldUnit);
    glUniform1i(p.uniform("uSrc"), InputUnit);
    glUniform1i(p.uniform("uCells"), CellsUnit);
    glUniform4f(p.uniform("uSrcP"), u.source.maxU, u.source.maxV, u.source.sourceMix, u.source.opacity);
    glUniform4f(p.uniform("uCell"), u.cell.side, u.cell.gap, u.cell.shape, u.cell.smooth);
    setPaletteUniforms(p, u);
    glUniform4f(p.uniform("uGlyph"), u.glyph.type, u.glyph.level, u.glyph.darkness, u.glyph.marks);
    glUniform4f(p.uniform("uDots"), u.dots.amount, u.dots.level, 0.0f, 0.0f);
    glUniform2f(p.uniform("uGrid"), u.gridWidth, u.gridHeight);
    glUniform2f(p.uniform("uView"), u.viewWidth, u.viewHeight);
}

bool samplesNearest(DisplayVariant variant, const InputPicture& input) {
    return variant.source && input.texelPerPixel;
}

// Option values arrive as reals; the shaders expect whole numbers (they add 0.5 and truncate).
float roundHalfAway(float v) {
    return std::trunc(v + std::copysign(0.5f, v));
}

}  // namespace

HeatUniforms heatUniforms(const Settings& settings, const PassFrame& frame) {
    const auto& v = settings.values;
    const float decay = v[Decay];
    const float gw = static_cast<float>(frame.grid.width);
    const float gh = static_cast<float>(frame.grid.height);
    HeatUniforms u{};
    u.source = {frame.maxU, frame.maxV, frame.reset ? 1.0f : 0.0f, frame.dt};
    u.heat = {roundHalfAway(v[HeatFrom]), v[Gain], v[Low], v[High]};
    u.flame = {26.0f * v[Rise], std::exp(-(0.3f + 9.0f * decay * decay) * frame.dt), v[Turbulence],
               v[Spread]};
    u.misc = {frame.time, frame.audioBoost, frame.grid.cell * gw / frame.viewWidth,
              frame.grid.cell * gh / frame.viewHeight};
    u.gridWidth = gw;
    u.gridHeight = gh;
    return u;
}

DisplayUniforms displayUniforms(const Settings& settings, const PassFrame& frame) {
    const auto& v = settings.values;
    DisplayUniforms u{};
    u.source = {frame.maxU, frame.maxV, v[SourceMix], v[FxOpacity]};
    u.cell = {frame.grid.cell, v[CellGap], roundHalfAway(v[CellShape]), v[Smooth]};
    u.palette = {roundHalfAway(v[Palette]), v[PaletteShift], frame.cyclePhase,
                 v[TransparentCold] > 0.5f ? 1.0f : 0.0f};
    const float glyphType = roundHalfAway(v[Glyphs]);
    // Glyphs None (3, and anything above it) and cells under 5 pixels carry no marks.
    const bool marks = glyphType < 2.5f && frame.grid.cell >= 5.0f;
    u.glyph = {glyphType, v[GlyphLevel], v[GlyphDarkness], marks ? 1.0f : 0.0f};
    u.dots = {v[BackgroundDots], v[DotLevel]};
    u.colorA = settings.colorA;
    u.colorB = settings.colorB;
    u.gridWidth = static_cast<float>(frame.grid.width);
    u.gridHeight = static_cast<float>(frame.grid.height);
    u.viewWidth = frame.viewWidth;
    u.viewHeight = frame.viewHeight;
    return u;
}

DisplayVariant displayVariant(const DisplayUniforms& u) {
    const bool source = u.source.sourceMix != 0.0f;
    return {u.cell.smooth > 0.001f || source, source};
}

bool ThermalField::ensure(int32_t gw, int32_t gh) {
    if (nearest.empty()) {
        if (!nearest.ensure()) return false;
        glSamplerParameteri(nearest.id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest.id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(nearest.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearest.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        choosesDecode = fx::gl::hasExtension("GL_EXT_texture_sRGB_decode");
        nearestDecode = DecodeSrgb;
    }
    // The heat field in two half-float channels, heat and luma (HeatSimulation.glsl): nothing reads
    // more, and a software rasteriser converts every channel of every texel it filters.
    return heat[0].ensure(gw, gh, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE) &&
           heat[1].ensure(gw, gh, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE) &&
           cellResults.ensure(2 * gw, gh, CellFormat, GL_NEAREST, GL_CLAMP_TO_EDGE);
}

void ThermalField::bindNearestInput(uint32_t unit) const {
    if (choosesDecode) {
        GLint decode = DecodeSrgb;
        glGetTexParameteriv(GL_TEXTURE_2D, SrgbDecodeParameter, &decode);
        if (decode != nearestDecode) {
            glSamplerParameteri(nearest.id(), SrgbDecodeParameter, decode);
            nearestDecode = decode;
        }
    }
    glBindSampler(unit, nearest.id());
}

void ThermalField::release() {
    heat[0].release();
    heat[1].release();
    cellResults.release();
    nearest.release();
}

void ThermalField::abandonToGroup() {
    heat[0].abandonToGroup();
    heat[1].abandonToGroup();
    cellResults.abandonToGroup();
    nearest.abandonToGroup();
}

bool ThermalField::holds(int32_t gw, int32_t gh) const {
    return heat[0].width() == gw && heat[0].height() == gh;
}

namespace {

// The slots of the shared program set: heat, cells, then the display variants by index.
constexpr int HeatSlot = 0;
constexpr int CellsSlot = 1;
constexpr int SlotCount = 2 + DisplayVariant::Count;
int displaySlot(DisplayVariant variant) {
    return 2 + variant.index();
}

// What tells this recipe's sets apart from other program sets in the registry.
const char ProgramsKind = 0;

// Builds a slot unless it holds a program, or a build of it failed before (a rebuild would only cost
// every frame the compile). Setting zero uniforms looks every location up ahead.
bool ensureSlot(fx::gl::SharedPrograms& programs, int slot) {
    fx::gl::GlProgram& program = programs.program(slot);
    if (!program.empty()) return true;
    if (programs.failed(slot)) return false;
    bool built = false;
    if (slot == HeatSlot) {
        built = buildFrom(program, {FiniteInputPart, HeatSimulationBody});
        if (built) setHeatUniforms(program, HeatUniforms{});
    } else if (slot == CellsSlot) {
        built = buildFrom(program, {DisplayValuesPart, ThermalPalettePart, ThermalCellsBody},
                          DisplayValuesVertex);
        if (built) setCellUniforms(program, DisplayUniforms{});
    } else {
        built = buildDisplay(program, DisplayVariant::fromIndex(slot - 2));
        if (built) setDisplayUniforms(program, DisplayUniforms{});
    }
    if (!built) programs.markFailed(slot);
    return built;
}

}  // namespace

ThermalPasses::ThermalPasses() : programs(&ProgramsKind, SlotCount) {}

bool ThermalPasses::build() {
    return static_cast<bool>(prepare());
}

std::unique_lock<std::mutex> ThermalPasses::prepare() {
    std::unique_lock<std::mutex> lock = programs.use();
    if (!lock || !ensureSlot(programs, HeatSlot) || !ensureSlot(programs, CellsSlot)) return {};
    return lock;
}

bool ThermalPasses::ensureDisplay(DisplayVariant variant) {
    return ensureSlot(programs, displaySlot(variant));
}

void ThermalPasses::release() {
    programs.release();
}

void ThermalPasses::useHeat(const HeatUniforms& u, const ThermalField& field, fx::gl::TextureRef input) {
    bindTarget(field.nextHeat());
    setHeatUniforms(programs.program(HeatSlot), u);
    fx::gl::bindTextureUnit(FieldUnit, field.latestHeat().texture().ref());
    fx::gl::bindTextureUnit(InputUnit, input);
}

void ThermalPasses::useCells(const DisplayUniforms& u, const ThermalField& field, bool colours) {
    const fx::gl::RenderTarget& target = field.cells();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    const int32_t half = target.width() / 2;
    glViewport(colours ? 0 : half, 0, colours ? target.width() : half, target.height());
    setCellUniforms(programs.program(CellsSlot), u);
    fx::gl::bindTextureUnit(FieldUnit, field.latestHeat().texture().ref());
}

void ThermalPasses::useDisplay(const DisplayUniforms& u, DisplayVariant variant, const ThermalField& field,
                               const InputPicture& input, const OutputTarget& output) {
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    glViewport(output.x, output.y, output.width, output.height);
    setDisplayUniforms(programs.program(displaySlot(variant)), u);
    fx::gl::bindTextureUnit(FieldUnit, field.latestHeat().texture().ref());
    fx::gl::bindTextureUnit(InputUnit, input.texture);
    if (samplesNearest(variant, input)) field.bindNearestInput(InputUnit);
    fx::gl::bindTextureUnit(CellsUnit, field.cells().texture().ref());
}

void ThermalPasses::finishDisplay(DisplayVariant variant, const InputPicture& input) {
    // The host gets its units back as it left them: without a sampler of ours.
    if (samplesNearest(variant, input)) glBindSampler(InputUnit, 0);
}

}  // namespace emberplate
