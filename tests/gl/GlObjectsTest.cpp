// The owning wrappers of vertex arrays, framebuffers and buffers on a real context, and what every GL
// wrapper promises about copies and assignment.
#include <GlCallCounter.h>
#include <GlObjects.h>
#include <GlProgram.h>
#include <GlTest.h>
#include <GlTexture.h>
#include <glad/gl.h>

#include <type_traits>
#include <utility>

namespace {

using fx::gl::Buffer;
using fx::gl::Framebuffer;
using fx::gl::GlProgram;
using fx::gl::GlTexture;
using fx::gl::RenderTarget;
using fx::gl::VertexArray;
using vexlo::test::GlCallCounter;

// A copy would let two owners delete one name. Assigning over a wrapper that holds a name would lose
// it, and deleting it there would hide a GL call in an assignment: wrappers only move into new ones.
template <typename Wrapper>
constexpr bool movesOnlyIntoNewWrappers =
    !std::is_copy_constructible_v<Wrapper> && !std::is_copy_assignable_v<Wrapper> &&
    !std::is_move_assignable_v<Wrapper> && std::is_nothrow_move_constructible_v<Wrapper>;
static_assert(movesOnlyIntoNewWrappers<VertexArray>);
static_assert(movesOnlyIntoNewWrappers<Framebuffer>);
static_assert(movesOnlyIntoNewWrappers<Buffer>);
static_assert(movesOnlyIntoNewWrappers<GlTexture>);
static_assert(movesOnlyIntoNewWrappers<RenderTarget>);
static_assert(movesOnlyIntoNewWrappers<GlProgram>);
// Each kind is a type of its own: a framebuffer never reaches a vertex array's calls.
static_assert(!std::is_same_v<VertexArray, Framebuffer> && !std::is_same_v<Framebuffer, Buffer>);

// What each kind is asked with, and the calls that could delete one.
template <typename Wrapper>
struct Kind;
template <>
struct Kind<VertexArray> {
    static GLboolean exists(GLuint name) { return glIsVertexArray(name); }
    // A vertex array exists once bound, as the other kinds do.
    static void bind(GLuint name) { glBindVertexArray(name); }
    using Deletes = GlCallCounter<&glad_glDeleteVertexArrays>;
};
template <>
struct Kind<Framebuffer> {
    static GLboolean exists(GLuint name) { return glIsFramebuffer(name); }
    static void bind(GLuint name) { glBindFramebuffer(GL_FRAMEBUFFER, name); }
    using Deletes = GlCallCounter<&glad_glDeleteFramebuffers>;
};
template <>
struct Kind<Buffer> {
    static GLboolean exists(GLuint name) { return glIsBuffer(name); }
    static void bind(GLuint name) { glBindBuffer(GL_ARRAY_BUFFER, name); }
    using Deletes = GlCallCounter<&glad_glDeleteBuffers>;
};

template <typename Wrapper>
class GlObjectTest : public vexlo::test::GlTest {};

using Kinds = ::testing::Types<VertexArray, Framebuffer, Buffer>;
TYPED_TEST_SUITE(GlObjectTest, Kinds);

TYPED_TEST(GlObjectTest, EnsureMakesOnceReleaseDeletesOnce) {
    using K = Kind<TypeParam>;
    TypeParam object;
    EXPECT_TRUE(object.empty());
    ASSERT_TRUE(object.ensure());
    const GLuint made = object.id();
    ASSERT_NE(made, 0u);
    K::bind(made);
    K::bind(0);
    EXPECT_EQ(K::exists(made), GL_TRUE);
    EXPECT_TRUE(object.ensure());
    EXPECT_EQ(object.id(), made);

    TypeParam moved(std::move(object));
    EXPECT_TRUE(object.empty());
    EXPECT_EQ(moved.id(), made);
    {
        typename K::Deletes deletes;
        object.release();
        EXPECT_EQ(deletes.count(), 0);
        moved.release();
        moved.release();
        EXPECT_EQ(deletes.count(), 1);
    }
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(K::exists(made), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A container of a context that is not current is let go without a GL call: deleting its name here
// would delete whatever this context has under that name.
TEST(GlObjectsWithoutContext, ContainersOfAnotherContextAreLetGoWithoutGl) {
    VertexArray array;
    Framebuffer framebuffer;
    Buffer buffer;
    EXPECT_TRUE(array.empty() && framebuffer.empty() && buffer.empty());
    VertexArray movedArray(std::move(array));
    EXPECT_TRUE(movedArray.empty());
    movedArray.abandon();
    framebuffer.abandon();
    EXPECT_EQ(movedArray.id(), 0u);
}

using ContainerTest = vexlo::test::GlTest;

TEST_F(ContainerTest, AbandonLeavesTheObjectToItsContext) {
    VertexArray array;
    ASSERT_TRUE(array.ensure());
    const GLuint made = array.id();
    glBindVertexArray(made);
    glBindVertexArray(0);
    {
        GlCallCounter<&glad_glDeleteVertexArrays> deletes;
        array.abandon();
        EXPECT_EQ(deletes.count(), 0);
    }
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(glIsVertexArray(made), GL_TRUE);
    glDeleteVertexArrays(1, &made);
}

}  // namespace
