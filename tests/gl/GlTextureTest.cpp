// GlTexture and RenderTarget on a real context: the remake rules of ensure, cleared contents, the
// storage format adjustment, and failures that leave the object empty and nothing alive.
#include <ContextLocal.h>
#include <GlCallCounter.h>
#include <GlObjectCounts.h>
#include <GlTest.h>
#include <GlTexture.h>
#include <HostGl.h>
#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using fx::gl::GlTexture;
using fx::gl::RenderTarget;
using vexlo::test::GlCallCounter;

// Every GL function ensure can reach; none may be called on the unchanged path.
using EnsureCalls =
    GlCallCounter<&glad_glGetError, &glad_glGenTextures, &glad_glDeleteTextures, &glad_glBindTexture,
                  &glad_glTexParameteri, &glad_glPixelStorei, &glad_glTexImage2D, &glad_glGenFramebuffers,
                  &glad_glDeleteFramebuffers, &glad_glBindFramebuffer, &glad_glFramebufferTexture2D,
                  &glad_glCheckFramebufferStatus, &glad_glViewport, &glad_glDisable, &glad_glClearColor,
                  &glad_glClear>;

// Reads one texel back as float RGBA through the target's framebuffer.
std::array<float, 4> texel(const RenderTarget& target, int x, int y) {
    const std::vector<float> pixel = ffglhost::readPixelsFloat(target.framebuffer(), x, y, 1, 1);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void fill(const RenderTarget& target, float value) {
    // Clears every channel of the target to value; it leaves that framebuffer bound and the clear
    // colour set.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
}

GLint textureParameter(GLuint texture, GLenum name) {
    GLint value = 0;
    // Binds on whatever unit is active and puts that unit's 2D binding back to 0 afterwards.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

class RenderTargetTest : public vexlo::test::GlTest {
protected:
    // Runs even when a test stops at a failed ASSERT, so no target outlives its test.
    void TearDown() override { target.release(); }
    RenderTarget target;
};

TEST_F(RenderTargetTest, FirstEnsureMakesAClearedBoundTarget) {
    // A 1×1 viewport and an enabled scissor would both confine a clear; the checks below show
    // ensure resets the viewport to the target's size and turns the scissor test off, so its clear
    // covers every texel.
    glViewport(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    ASSERT_TRUE(target.ensure(5, 3, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));

    EXPECT_NE(target.texture().id(), 0u);
    EXPECT_NE(target.framebuffer(), 0u);
    EXPECT_EQ(target.width(), 5);
    EXPECT_EQ(target.height(), 3);
    EXPECT_EQ(target.texture().internalFormat(), static_cast<uint32_t>(GL_RGBA16F));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), target.framebuffer());
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 5, 3}));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);

    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // Only level 0 is used, so the texture is complete without mipmaps.
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_MAX_LEVEL), 0);
    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // After ensure the unpack alignment is at GL's default of 4.
    EXPECT_EQ(unpack, 4);

    const std::vector<float> pixels = ffglhost::readPixelsFloat(target.framebuffer(), 0, 0, 5, 3);
    for (float value : pixels) {
        ASSERT_EQ(value, 0.0f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetTest, UnchangedSizeAndFormatMakeNoGlCallAndKeepContents) {
    ASSERT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    fill(target, 0.5f);
    const GLuint texture = target.texture().id();
    const GLuint framebuffer = target.framebuffer();
    {
        // The counter covers every function ensure could reach, so zero proves the unchanged path
        // makes no GL call at all.
        EnsureCalls calls;
        EXPECT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        // Filter and wrap alone do not remake the target.
        EXPECT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_NEAREST, GL_REPEAT));
        EXPECT_EQ(calls.count(), 0);
    }
    EXPECT_EQ(target.texture().id(), texture);
    EXPECT_EQ(target.framebuffer(), framebuffer);
    // The second call's nearest filter and repeat wrap were not applied: the parameters keep the
    // first call's values.
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(target.texture().id(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    // The 0.5 written by fill survives, so nothing cleared the texture.
    EXPECT_EQ(texel(target, 3, 3), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(RenderTargetTest, ChangedSizeOrFormatRemakesClearedAndFreesTheOldObjects) {
    const struct {
        const char* name;
        int32_t width;
        int32_t height;
        GLenum format;
    } cases[] = {
        {"wider", 6, 4, GL_RGBA16F},
        {"taller", 6, 7, GL_RGBA16F},
        {"narrower and lower", 2, 2, GL_RGBA16F},
        {"other format", 2, 2, GL_RGBA32F},
    };
    // Cases run in order on one target, each resizing from the previous case's size; "other
    // format" keeps 2×2 and changes only the format.
    ASSERT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    // Counts with one live target: every remake must return to them, so the old texture and
    // framebuffer are deleted rather than left beside the new ones.
    const ffglhost::GlObjectCounts live = ffglhost::countGlObjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with 0.75 before each remake means the zero check below proves the remade
        // texture was cleared.
        fill(target, 0.75f);
        const GLuint oldTexture = target.texture().id();
        const GLuint oldFramebuffer = target.framebuffer();
        ASSERT_TRUE(target.ensure(c.width, c.height, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE));
        EXPECT_EQ(target.width(), c.width);
        EXPECT_EQ(target.height(), c.height);
        EXPECT_EQ(target.texture().internalFormat(), static_cast<uint32_t>(c.format));
        EXPECT_EQ(glIsTexture(oldTexture), GL_FALSE);
        EXPECT_EQ(glIsFramebuffer(oldFramebuffer), GL_FALSE);
        EXPECT_EQ(ffglhost::countGlObjects(), live);
        const std::vector<float> pixels =
            ffglhost::readPixelsFloat(target.framebuffer(), 0, 0, c.width, c.height);
        for (float value : pixels) {
            ASSERT_EQ(value, 0.0f);
        }
    }
}

// Rows of the context table stand in for contexts here: each gets a framebuffer of its own over the
// one texture, made without clearing it; a remake in one row reaches the others on their next ensure;
// a row handed to another context never shows the old context's framebuffer; release deletes every
// framebuffer this context can see.
TEST_F(RenderTargetTest, EachContextGetsItsOwnFramebufferOverTheOneTexture) {
    using fx::gl::ContextKey;
    using fx::gl::ContextScope;
    const ffglhost::GlObjectCounts empty = ffglhost::countGlObjects();
    GLuint first = 0;
    {
        const ContextScope scope(ContextKey{0, 1});
        ASSERT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        fill(target, 0.5f);
        first = target.framebuffer();
    }
    const GLuint texture = target.texture().id();
    GLuint second = 0;
    {
        const ContextScope scope(ContextKey{1, 2});
        // Before ensure in this scope there is no framebuffer: each row keeps its own name.
        EXPECT_EQ(target.framebuffer(), 0u);
        ASSERT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        second = target.framebuffer();
        EXPECT_NE(second, first);
        EXPECT_EQ(target.texture().id(), texture);
        // The 0.5 filled in the first scope shows through the new framebuffer: attaching to an
        // existing texture does not clear it.
        EXPECT_EQ(texel(target, 2, 2), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
        // Remade here: the first row's framebuffer still holds the old texture until its next ensure.
        ASSERT_TRUE(target.ensure(6, 6, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        fill(target, 0.25f);
    }
    {
        const ContextScope scope(ContextKey{0, 1});
        // Back in the first scope, the old framebuffer name is still reported before ensure.
        EXPECT_EQ(target.framebuffer(), first);
        ASSERT_TRUE(target.ensure(6, 6, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        // ensure keeps that framebuffer name and attaches the remade 6×6 texture to it, which the
        // 0.25 texel confirms.
        EXPECT_EQ(target.framebuffer(), first);
        EXPECT_EQ(texel(target, 5, 5), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
    }
    {
        // The first row now belongs to a context that never saw its framebuffer.
        const ContextScope scope(ContextKey{0, 3});
        EXPECT_EQ(target.framebuffer(), 0u);
        // No row at all: nothing can be made.
        const ContextScope none(ContextKey{-1, 0});
        EXPECT_FALSE(target.ensure(6, 6, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
    }
    {
        const ContextScope scope(ContextKey{1, 2});
        target.release();
    }
    // The baseline was taken before any ensure, so returning to it shows the texture is gone as
    // well.
    EXPECT_EQ(glIsFramebuffer(first), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(second), GL_FALSE);
    EXPECT_EQ(ffglhost::countGlObjects(), empty);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetTest, RefusedTargetEndsEmptyWithNothingAlive) {
    GLint maxSize = 0;
    // Queried at run time so the too-wide case is exactly one texel over this driver's limit.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const struct {
        const char* name;
        int32_t width;
        int32_t height;
        GLenum format;
    } cases[] = {
        {"zero width", 0, 4, GL_RGBA16F},
        {"zero height", 4, 0, GL_RGBA16F},
        {"negative size", -2, -2, GL_RGBA16F},
        {"wider than the driver allows", maxSize + 1, 2, GL_RGBA8},
        {"unknown internal format", 4, 4, 0x1234},
        // Shared exponent textures exist but cannot be rendered to: the framebuffer is incomplete.
        {"not colour-renderable", 4, 4, GL_RGB9_E5},
    };
    const ffglhost::GlObjectCounts empty = ffglhost::countGlObjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a working 4×4 target, so a refused ensure must also delete what
        // the target held, not only its own attempt.
        ASSERT_TRUE(target.ensure(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
        EXPECT_FALSE(target.ensure(c.width, c.height, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE));
        EXPECT_TRUE(target.empty());
        EXPECT_EQ(target.texture().id(), 0u);
        EXPECT_EQ(target.width(), 0);
        EXPECT_EQ(target.height(), 0);
        EXPECT_EQ(target.texture().internalFormat(), 0u);
        EXPECT_EQ(target.framebuffer(), 0u);
        // Counts back at the baseline taken while the target was empty: no texture or framebuffer
        // of the refused or the old target survives.
        EXPECT_EQ(ffglhost::countGlObjects(), empty);
        // No GL error is left pending after a refusal, so the caller's own error checks start
        // clean.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(RenderTargetTest, ReleaseEmptiesAndIsSafeTwice) {
    ASSERT_TRUE(target.ensure(3, 3, GL_RGBA8, GL_NEAREST, GL_REPEAT));
    const GLuint oldTexture = target.texture().id();
    const GLuint oldFramebuffer = target.framebuffer();
    target.release();
    // The second release finds nothing to delete and must neither fail nor issue a delete.
    target.release();
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(target.texture().id(), 0u);
    EXPECT_EQ(target.framebuffer(), 0u);
    EXPECT_EQ(target.width(), 0);
    EXPECT_EQ(glIsTexture(oldTexture), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(oldFramebuffer), GL_FALSE);
}

TEST(GlWrappersWithoutContext, DefaultBuiltAreEmptyAndMoveAsEmpty) {
    // No context is current here: building, moving and destroying empty wrappers makes no GL call.
    RenderTarget target;
    GlTexture texture;
    EXPECT_TRUE(target.empty());
    EXPECT_TRUE(texture.empty());
    RenderTarget movedTarget(std::move(target));
    GlTexture movedTexture(std::move(texture));
    EXPECT_TRUE(movedTarget.empty());
    EXPECT_EQ(movedTexture.id(), 0u);
    // TextureRef only carries a name: the default is 0, and 7 is kept as given without being
    // checked against GL.
    EXPECT_EQ(fx::gl::TextureRef().id(), 0u);
    EXPECT_EQ(fx::gl::TextureRef(7).id(), 7u);
}

TEST_F(RenderTargetTest, MovingHandsTheObjectsOverAndLeavesTheSourceEmpty) {
    ASSERT_TRUE(target.ensure(3, 2, GL_RGBA8, GL_NEAREST, GL_REPEAT));
    fill(target, 0.5f);
    const GLuint texture = target.texture().id();
    const GLuint framebuffer = target.framebuffer();

    RenderTarget moved(std::move(target));
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(target.texture().id(), 0u);
    EXPECT_EQ(target.width(), 0);
    EXPECT_EQ(moved.framebuffer(), framebuffer);
    EXPECT_EQ(moved.texture().id(), texture);
    EXPECT_EQ(moved.texture().ref().id(), texture);
    EXPECT_EQ(moved.width(), 3);

    RenderTarget again(std::move(moved));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(again.framebuffer(), framebuffer);
    // RGBA8 keeps 0.5 only to the nearest of 256 steps, so the read-back may differ by up to
    // 1/255.
    EXPECT_NEAR(texel(again, 2, 1)[0], 0.5f, 1.0f / 255.0f);
    // The moved-from wrappers hold nothing to release; the one owner releases once.
    moved.release();
    target.release();
    // After the two releases of moved-from wrappers the texture still exists: they owned nothing.
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    again.release();
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE);
}

// The format and type glTexImage2D received in the last call.
struct UploadSpy {
    // A plain function pointer replaces glad_glTexImage2D, so the spy keeps the real entry point
    // and the last values in static members instead of captures.
    static inline PFNGLTEXIMAGE2DPROC real = nullptr;
    static inline GLenum format = 0;
    static inline GLenum type = 0;
    static void call(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                     GLint border, GLenum uploadFormat, GLenum uploadType, const void* pixels) {
        format = uploadFormat;
        type = uploadType;
        // Forwards to the real call so the texture is still made and create's own checks run as
        // usual.
        real(target, level, internalFormat, width, height, border, uploadFormat, uploadType, pixels);
    }
};

using GlTextureTest = vexlo::test::GlTest;

TEST_F(GlTextureTest, StorageWithoutPixelsUsesAFormatAndTypeThatFitTheInternalFormat) {
    const struct {
        GLenum internalFormat;
        GLenum format;
        GLenum type;
    } cases[] = {
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},     {GL_R16F, GL_RED, GL_FLOAT},
        {GL_R32F, GL_RED, GL_FLOAT},           {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {GL_RG16F, GL_RG, GL_FLOAT},           {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RGBA16F, GL_RGBA, GL_FLOAT},       {GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}, {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    };
    // Swaps the glad entry point for the spy; it is put back before the texture is released below.
    UploadSpy::real = glad_glTexImage2D;
    glad_glTexImage2D = UploadSpy::call;
    GlTexture texture;
    // With no pixels, GL_RGBA with GL_UNSIGNED_BYTE is passed every time, and the table shows what
    // create sends instead; e.g. GL_R16F goes out as GL_RED with GL_FLOAT.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.internalFormat);
        EXPECT_TRUE(texture.create(2, 2, c.internalFormat, GL_NEAREST, GL_REPEAT, nullptr, GL_RGBA,
                                   GL_UNSIGNED_BYTE));
        EXPECT_EQ(UploadSpy::format, c.format);
        EXPECT_EQ(UploadSpy::type, c.type);
    }
    // With pixels, format and type describe the caller's data and stay as given.
    const float pixels[4 * 4] = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_TRUE(texture.create(2, 2, GL_RGBA16F, GL_NEAREST, GL_REPEAT, pixels, GL_RGBA, GL_FLOAT));
    EXPECT_EQ(UploadSpy::type, static_cast<GLenum>(GL_FLOAT));
    const uint8_t bytes[4 * 4] = {};
    EXPECT_TRUE(texture.create(2, 2, GL_RGBA16F, GL_NEAREST, GL_REPEAT, bytes, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(UploadSpy::type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Restored before release so later tests call GL directly; a failed EXPECT above does not stop
    // the test before this line.
    glad_glTexImage2D = UploadSpy::real;
    texture.release();
}

TEST_F(GlTextureTest, CreateReplacesTheOldTextureAndFailureLeavesNothing) {
    GlTexture texture;
    ASSERT_TRUE(texture.create(2, 2, GL_RGBA8, GL_NEAREST, GL_REPEAT, nullptr, GL_RGBA, GL_UNSIGNED_BYTE));
    const GLuint first = texture.id();
    // A second create on the same wrapper deletes the first texture and takes the new size.
    ASSERT_TRUE(texture.create(3, 1, GL_R8, GL_NEAREST, GL_REPEAT, nullptr, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(glIsTexture(first), GL_FALSE);
    EXPECT_EQ(texture.width(), 3);
    const GLuint second = texture.id();

    // An error left by someone else must not fail this upload.
    glBindTexture(GL_TEXTURE_2D, 0xFFFFFF);
    const uint8_t pixels[2 * 2 * 4] = {};
    ASSERT_TRUE(texture.create(2, 2, GL_RGBA8, GL_NEAREST, GL_REPEAT, pixels, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // create leaves no texture bound on the active unit.
    EXPECT_EQ(bound, 0);

    // RGBA pixels for a one-channel float format with an integer type: GL refuses the combination.
    EXPECT_FALSE(
        texture.create(2, 2, GL_R32F, GL_NEAREST, GL_REPEAT, pixels, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE));
    // The failed create leaves the wrapper empty and, per the count, deletes the texture it held
    // before as well.
    EXPECT_TRUE(texture.empty());
    EXPECT_EQ(texture.internalFormat(), 0u);
    EXPECT_EQ(ffglhost::countGlObjects().textures, 0);
}

// Our pixels are tightly packed rows whatever alignment the caller keeps, and the caller keeps it.
TEST_F(GlTextureTest, PixelsAreReadAsTightRowsAndTheCallersAlignmentStays) {
    // 3 RGB bytes per texel make 9-byte rows: not a multiple of 8, so reading with alignment 8
    // would expect 16-byte rows, while alignment 1 matches the data.
    const uint8_t rows[3 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (const GLint alignment : {1, 8}) {
        SCOPED_TRACE(alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        GlTexture texture;
        ASSERT_TRUE(texture.create(3, 2, GL_RGB8, GL_NEAREST, GL_REPEAT, rows, GL_RGB, GL_UNSIGNED_BYTE));
        GLint kept = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &kept);
        // create must read the rows tightly yet leave the caller's unpack alignment as it found
        // it.
        EXPECT_EQ(kept, alignment);
        uint8_t back[sizeof rows] = {};
        glBindTexture(GL_TEXTURE_2D, texture.id());
        // Tight rows for the read-back too; 4, GL's default pack alignment, is restored
        // afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_TRUE(std::equal(std::begin(rows), std::end(rows), std::begin(back)));
        texture.release();
    }
    // Back to the default so later tests upload with GL's initial unpack alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(GlTextureTest, BindTextureUnitLeavesTheUnitActive) {
    GlTexture texture;
    ASSERT_TRUE(texture.create(1, 1, GL_RGBA8, GL_NEAREST, GL_REPEAT, nullptr, GL_RGBA, GL_UNSIGNED_BYTE));
    fx::gl::bindTextureUnit(5, texture.ref());
    GLint active = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // bindTextureUnit switches the active unit and leaves it there; code that relies on unit 0
    // must select it again itself.
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.id());
    // A name the wrapper does not own binds the same way: the host's input textures go through here.
    fx::gl::bindTextureUnit(5, fx::gl::TextureRef());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Returns to unit 0 with nothing bound, the state other tests start from.
    fx::gl::bindTextureUnit(0, fx::gl::TextureRef());
    texture.release();
}

}  // namespace
