// The display as the plugin draws it (per-cell passes, then the display program variant the frame
// needs) against the reference program that computes everything per pixel, on random heat fields and
// random parameters: every palette, shape and glyph type, Smooth on and off, Transparent Cold, Source
// Mix, cells of 3, 5, 14 and 64 pixels, frame sizes with odd sides, one of them the input's own. The two may
// differ by rounding only: at most 1 level of 255 anywhere, 0.02 levels on average.
#include <GlProgram.h>
#include <GlTest.h>
#include <GlTexture.h>
#include <HostGl.h>
#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

#include "CellGrid.h"
#include "EmberplateParams.h"
#include "ThermalPasses.h"

namespace emberplate::test {

extern const char ThermalDisplayReferenceBody[];

namespace {

// 800 sets, each with its own frame size, cell size, settings, cycle phase and heat field. All of
// them come from one fixed-seed generator, so a set number in a failure report names the same set
// on the next run.
constexpr int ParameterSets = 800;
constexpr float CellSizes[] = {3.0f, 5.0f, 14.0f, 64.0f};
struct Size {
    int32_t width;
    int32_t height;
};
// With the hardware size below, the frame's maxU is 45 / 64 = 0.703125 and its maxV is 29 / 32 =
// 0.90625.
constexpr Size InputSize = {45, 29};
// The last size is the input's: every pixel then samples one texel, with the nearest sampler.
constexpr Size FrameSizes[] = {{97, 61}, {128, 72}, {203, 117}, {64, 64}, InputSize};
// The input fills the lower-left part of a larger texture, as hosts hand it over.
constexpr Size InputHardware = {64, 32};

// Holds both drawing paths, the heat field they share, the input texture and the two equal-sized
// targets they draw into.
class DisplayReferenceTest : public vexlo::test::GlTest {
protected:
    // The input picture is filled from the seeded generator before any set draws, so it and every
    // set after it repeat from run to run.
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in GlTest::SetUp leaves nothing to build on, so the rest is skipped.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(vertexArray.ensure());
        ASSERT_TRUE(passes.build());
        ASSERT_TRUE(fx::gl::buildProgram(reference, ThermalDisplayReferenceBody));
        std::vector<uint8_t> picture(size_t(InputSize.width) * size_t(InputSize.height) * 4);
        for (uint8_t& v : picture) v = uint8_t(random() % 256);
        ASSERT_TRUE(ffglhost::createInputTexture(input, InputSize.width, InputSize.height, picture.data(),
                                                 InputHardware.width, InputHardware.height));
    }

    void TearDown() override {
        passes.release();
        reference.release();
        field.release();
        vertexArray.release();
        ffglhost::releaseInputTexture(input);
        for (ffglhost::HostFramebuffer& target : outputs) ffglhost::releaseHostFramebuffer(target);
    }

    uint32_t random() { return generator(); }
    float uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(generator);
    }
    // N is deduced from the array type, so pick(FrameSizes) chooses among all 5 sizes with equal
    // odds.
    template <typename T, size_t N>
    T pick(const T (&choices)[N]) {
        return choices[random() % N];
    }

    // Settings across every row's range; options as whole numbers; Smooth 0, just at the threshold
    // where it starts to act, or anywhere; Source Mix 0 in half of the sets.
    Settings randomSettings(float cellSize) {
        // Every row first gets a uniform value over its table range; the option rows below then
        // overwrite theirs with whole numbers.
        Settings s{};
        for (int32_t row = 0; row < RowCount; ++row) {
            s.values[size_t(row)] = uniform(params[row].min, params[row].max);
        }
        s.values[CellSize] = cellSize;
        // Shape 0 to 2, palette 0 to 7, glyph type 0 to 3.
        s.values[CellShape] = float(random() % 3);
        s.values[Palette] = float(random() % 8);
        s.values[Glyphs] = float(random() % 4);
        // The uniform entry is drawn even when pick chooses 0 or 0.0005, so the generator advances
        // by the same amount either way.
        const float smooth[] = {0.0f, 0.0005f, uniform(0.0f, 1.0f)};
        s.values[Smooth] = pick(smooth);
        s.values[SourceMix] = random() % 2 == 0 ? 0.0f : uniform(0.0f, 1.0f);
        s.values[TransparentCold] = float(random() % 2);
        s.values[FxOpacity] = random() % 2 == 0 ? 1.0f : uniform(0.0f, 1.0f);
        for (float& c : s.colorA) c = uniform(0.0f, 1.0f);
        for (float& c : s.colorB) c = uniform(0.0f, 1.0f);
        return s;
    }

    // Heat of every cell: cold, hot, saturated above 1 and flat patches (equal neighbours give a
    // flat slope), stored as the heat pass stores it.
    void fillField(const CellGrid& grid) {
        // RGBA float texels: only red (the heat) and alpha are written, and green and blue stay 0.
        std::vector<float> texels(size_t(grid.width) * size_t(grid.height) * 4, 0.0f);
        // last carries over from one row to the next, so a flat run can wrap across a row end.
        float last = 0.0f;
        for (size_t i = 0; i < texels.size(); i += 4) {
            // Kind 0 (1 in 8) is cold, kind 1 (1 in 8) repeats the previous cell, kind 2 (1 in 8)
            // is saturated between 1 and 1.6, and kinds 3 to 7 (5 in 8) are uniform in 0 to 1.
            const uint32_t kind = random() % 8;
            last = kind == 0   ? 0.0f
                   : kind == 1 ? last
                   : kind == 2 ? uniform(1.0f, 1.6f)
                               : uniform(0.0f, 1.0f);
            texels[i] = last;
            texels[i + 3] = 1.0f;
        }
        // The upload goes into the field's latest heat texture, which drawReference binds as
        // uHeatTex. field.ensure must already have sized it to the grid.
        glBindTexture(GL_TEXTURE_2D, field.latestHeat().texture().id());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, grid.width, grid.height, GL_RGBA, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Every uniform comes from the same DisplayUniforms the split path gets, so any difference
    // between the two images comes from how the programs compute. Unused vector components are 0.
    void drawReference(const DisplayUniforms& u, const ffglhost::HostFramebuffer& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        glUseProgram(reference.id());
        // Unit 0 holds the heat and unit 1 the input, matching the samplers set just below.
        fx::gl::bindTextureUnit(0, field.latestHeat().texture().ref());
        fx::gl::bindTextureUnit(1, fx::gl::TextureRef(input.texture));
        glUniform1i(reference.uniform("uHeatTex"), 0);
        glUniform1i(reference.uniform("uSrc"), 1);
        glUniform4f(reference.uniform("uSrcP"), u.source.maxU, u.source.maxV, u.source.sourceMix,
                    u.source.opacity);
        glUniform4f(reference.uniform("uCell"), u.cell.side, u.cell.gap, u.cell.shape, u.cell.smooth);
        glUniform4f(reference.uniform("uPal"), u.palette.palette, u.palette.shift, u.palette.cyclePhase,
                    u.palette.transparentCold);
        glUniform4f(reference.uniform("uGlyph"), u.glyph.type, u.glyph.level, u.glyph.darkness, 0.0f);
        glUniform4f(reference.uniform("uDots"), u.dots.amount, u.dots.level, 0.0f, 0.0f);
        glUniform4fv(reference.uniform("uColA"), 1, u.colorA.data());
        glUniform4fv(reference.uniform("uColB"), 1, u.colorB.data());
        glUniform2f(reference.uniform("uGrid"), u.gridWidth, u.gridHeight);
        glUniform2f(reference.uniform("uView"), u.viewWidth, u.viewHeight);
        fx::gl::drawFullscreenTriangle(vertexArray);
    }

    void drawSplit(const DisplayUniforms& u, const ffglhost::HostFramebuffer& target) {
        const OutputTarget output{target.framebuffer, 0, 0, target.width, target.height};
        // This is true only for the last frame size (45 x 29), where each output pixel samples one
        // input texel.
        const bool texelPerPixel = target.width == InputSize.width && target.height == InputSize.height;
        // EXPECT rather than ASSERT: a failed draw is recorded, but the comparison still runs on
        // whatever was drawn.
        EXPECT_TRUE(passes.drawDisplay(u, field, {fx::gl::TextureRef(input.texture), texelPerPixel}, output,
                                       [this] { fx::gl::drawFullscreenTriangle(vertexArray); }));
    }

    std::mt19937 generator{20240611u};
    ThermalPasses passes;
    ThermalField field;
    fx::gl::GlProgram reference;
    fx::gl::VertexArray vertexArray;
    ffglhost::InputTexture input;
    // outputs[0] receives the reference and outputs[1] the split passes. They are kept across sets
    // and recreated only when the size changes.
    ffglhost::HostFramebuffer outputs[2];
};

TEST_F(DisplayReferenceTest, SplitPassesDrawWhatThePerPixelProgramDraws) {
    int worstLevels = 0;
    double sumLevels = 0.0;
    double channels = 0.0;
    // Counts sets whose worst channel differs by more than 1 level. Only the first 5 of them are
    // reported.
    int setsOff = 0;
    std::ostringstream report;
    for (int set = 0; set < ParameterSets; ++set) {
        const Size size = pick(FrameSizes);
        const float cellSize = pick(CellSizes);
        const Settings settings = randomSettings(cellSize);
        PassFrame frame{};
        frame.maxU = float(InputSize.width) / float(InputHardware.width);
        frame.maxV = float(InputSize.height) / float(InputHardware.height);
        frame.viewWidth = float(size.width);
        frame.viewHeight = float(size.height);
        // The cell grid is derived from the cell size and the view, the same way for both paths.
        frame.grid = cellGridFor(cellSize, frame.viewWidth, frame.viewHeight);
        frame.cyclePhase = random() % 2 == 0 ? 0.0f : uniform(0.0f, 1.0f);
        const DisplayUniforms u = displayUniforms(settings, frame);

        // The field is resized to the grid before fillField writes grid.width x grid.height texels
        // into it.
        ASSERT_TRUE(field.ensure(frame.grid.width, frame.grid.height));
        fillField(frame.grid);
        for (ffglhost::HostFramebuffer& target : outputs) {
            if (target.width != size.width || target.height != size.height) {
                ffglhost::releaseHostFramebuffer(target);
                ASSERT_TRUE(ffglhost::createHostFramebuffer(target, size.width, size.height));
            }
        }
        drawReference(u, outputs[0]);
        drawSplit(u, outputs[1]);
        // A GL error from either draw stops the test before the images are compared.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        const std::vector<uint8_t> want =
            ffglhost::readPixelsRgba8(outputs[0].framebuffer, 0, 0, size.width, size.height);
        const std::vector<uint8_t> got =
            ffglhost::readPixelsRgba8(outputs[1].framebuffer, 0, 0, size.width, size.height);
        ASSERT_EQ(want.size(), got.size());
        int worstHere = 0;
        // Every channel is compared, alpha included. sumLevels accumulates over all sets.
        for (size_t i = 0; i < want.size(); ++i) {
            const int levels = std::abs(int(want[i]) - int(got[i]));
            worstHere = std::max(worstHere, levels);
            sumLevels += levels;
        }
        channels += double(want.size());
        worstLevels = std::max(worstLevels, worstHere);
        // ++setsOff runs only when worstHere > 1, so the count stays exact past the fifth report.
        if (worstHere > 1 && ++setsOff <= 5) {
            // The variant index names which display program the split path chose for this set.
            const DisplayVariant v = displayVariant(u);
            report << "\n  set " << set << ": " << size.width << "x" << size.height << ", cell " << cellSize
                   << ", palette " << u.palette.palette << ", shape " << u.cell.shape << ", glyphs "
                   << u.glyph.type << ", smooth " << u.cell.smooth << ", source mix " << u.source.sourceMix
                   << ", transparent cold " << u.palette.transparentCold << " (variant " << v.index()
                   << "): off by " << worstHere << " levels";
        }
    }
    // The mean is over every channel of every set; 0.02 allows about one channel in fifty to be
    // off by 1 level.
    const double meanLevels = sumLevels / channels;
    EXPECT_LE(worstLevels, 1) << setsOff << " of " << ParameterSets << " sets off" << report.str();
    EXPECT_LE(meanLevels, 0.02);
    RecordProperty("worst_levels", worstLevels);
    // Properties are whole numbers, so the mean is scaled and truncated: 0.0123 is recorded as
    // 123.
    RecordProperty("mean_levels_x10000", int(meanLevels * 10000.0));
}

}  // namespace
}  // namespace emberplate::test
