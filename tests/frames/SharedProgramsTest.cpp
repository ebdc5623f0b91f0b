// Instances of one share group draw with one set of programs: a second instance builds none, every
// instance still draws its own picture with its own settings, the set outlives an instance only while
// another of its group holds it, and it is deleted only in a context of its group. A context of
// another group, or one made after the group ended, gets a set of its own even where the names of
// the first set's objects exist there too.
#include <glad/gl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "EmberplateFrames.h"
#include "GroupDecoys.h"
#include "SharedContextsEgl.h"

namespace frames {
namespace {

using SharedPrograms = RealPluginFrames;

constexpr int32_t Size = 32;
constexpr ffglhost::Rgba8 Green = {0, 255, 0, 255};

// A pattern input and a host framebuffer made in the current context, to be released in it.
struct ContextTarget {
    ffglhost::InputTexture input;
    ffglhost::HostFramebuffer target;

    bool make() {
        const std::vector<uint8_t> texels = patternPixels(Size, Size);
        return ffglhost::createInputTexture(input, Size, Size, texels.data()) &&
               ffglhost::createHostFramebuffer(target, Size, Size, Green);
    }
    void release() {
        ffglhost::releaseInputTexture(input);
        ffglhost::releaseHostFramebuffer(target);
    }
};

class SharedProgramsTest : public SharedPrograms {
protected:
    // One frame that starts the heat field over, so it depends on the picture and the settings only.
    std::vector<uint8_t> drawn(ffglhost::HostInstance& instance, const ffglhost::InputTexture& input,
                               const ffglhost::HostFramebuffer& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        requestReset(instance);
        EXPECT_EQ(instance.processFrame(&input, target), FF_SUCCESS);
        EXPECT_EQ(stateProblem(), "");
        return pixels(target);
    }

    // What the first instance of the test's context draws at the defaults, and the programs its
    // set holds; the instance is gone again.
    void firstPicture(std::vector<uint8_t>& picture, int& setPrograms) {
        const int before = ffglhost::countGlObjects().programs;
        ffglhost::HostInstance* instance = instantiate(Size, Size);
        ASSERT_NE(instance, nullptr);
        picture = drawn(*instance, patternInput(Size, Size), framebuffer(Size, Size, Green));
        ASSERT_FALSE(allPixelsAre(picture, Green, 8)) << "the effect drew nothing";
        setPrograms = ffglhost::countGlObjects().programs - before;
        ASSERT_GT(setPrograms, 0);
        EXPECT_EQ(instance->destroy(), FF_SUCCESS);
        EXPECT_EQ(ffglhost::countGlObjects().programs, before);
    }

    // In the current context, where the test's first group's set cannot be seen: an instance builds
    // a set of its own, draws the first picture, and its end leaves every count as it found it.
    void drawsWithASetOfItsOwn(const std::vector<uint8_t>& picture, int setPrograms) {
        const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
        ContextTarget there;
        ASSERT_TRUE(there.make());
        ffglhost::HostInstance* instance = instantiate(Size, Size);
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(pixelsMatchScaled(drawn(*instance, there.input, there.target), picture, 1.0f, 0));
        EXPECT_EQ(ffglhost::countGlObjects().programs, before.programs + setPrograms);
        EXPECT_EQ(instance->destroy(), FF_SUCCESS);
        there.release();
        const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
        EXPECT_TRUE(after == before) << "programs " << before.programs << " -> " << after.programs
                                     << ", buffers " << before.buffers << " -> " << after.buffers;
    }
};

TEST_F(SharedProgramsTest, InstancesOfAGroupDrawWithOneSetUntilTheLastGoes) {
    const struct {
        const char* name;
        bool secondInOwnContext;  // the second instance draws in a context sharing the first's
    } cases[] = {
        {"both in one context", false},
        {"the second in a context of the first's group", true},
    };
    const SharedContext first = SharedContext::current();
    const ffglhost::InputTexture& input = patternInput(Size, Size);
    const ffglhost::HostFramebuffer& own = framebuffer(Size, Size, Green);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
        ffglhost::HostInstance* one = instantiate(Size, Size);
        ASSERT_NE(one, nullptr);
        const std::vector<uint8_t> onePicture = drawn(*one, input, own);
        ASSERT_FALSE(allPixelsAre(onePicture, Green, 8)) << "the effect drew nothing";
        const ffglhost::GlObjectCounts withOne = ffglhost::countGlObjects();
        ASSERT_GT(withOne.programs, before.programs);

        SharedContext other =
            c.secondInOwnContext ? SharedContext::sharingCurrent() : SharedContext::current();
        ASSERT_TRUE(other.made());
        ASSERT_TRUE(other.makeCurrent());
        ContextTarget there;
        if (c.secondInOwnContext) {
            ASSERT_TRUE(there.make());
        }
        const ffglhost::InputTexture& twoInput = c.secondInOwnContext ? there.input : input;
        const ffglhost::HostFramebuffer& twoTarget = c.secondInOwnContext ? there.target : own;
        ffglhost::HostInstance* two = instantiate(Size, Size);
        ASSERT_NE(two, nullptr);
        // Other settings than the first's: every use of a shared program must set all it reads.
        ASSERT_EQ(two->setFloat(parameterIndex("FX Opacity"), 0.5f), FF_SUCCESS);
        const std::vector<uint8_t> twoPicture = drawn(*two, twoInput, twoTarget);
        EXPECT_TRUE(pixelsMatchScaled(twoPicture, onePicture, 0.5f));
        // Programs are shared objects: every context of the group counts the same ones.
        const ffglhost::GlObjectCounts withTwo = ffglhost::countGlObjects();
        EXPECT_EQ(withTwo.programs, withOne.programs) << "the second instance built programs";
        EXPECT_EQ(withTwo.shaders, withOne.shaders);

        ASSERT_TRUE(first.makeCurrent());
        EXPECT_TRUE(pixelsMatchScaled(drawn(*one, input, own), onePicture, 1.0f, 0))
            << "the second instance's settings reached the first's picture";
        EXPECT_EQ(one->destroy(), FF_SUCCESS);
        EXPECT_EQ(ffglhost::countGlObjects().programs, withOne.programs)
            << "the set went with its first holder";

        ASSERT_TRUE(other.makeCurrent());
        EXPECT_TRUE(pixelsMatchScaled(drawn(*two, twoInput, twoTarget), twoPicture, 1.0f, 0));
        // A program no instance has built yet, built by the one that is left.
        ASSERT_EQ(two->setFloat(parameterIndex("Smooth"), 1.0f), FF_SUCCESS);
        EXPECT_FALSE(allPixelsAre(drawn(*two, twoInput, twoTarget), Green, 8));
        EXPECT_GT(ffglhost::countGlObjects().programs, withOne.programs);
        EXPECT_EQ(two->destroy(), FF_SUCCESS);
        if (c.secondInOwnContext) there.release();
        ASSERT_TRUE(first.makeCurrent());
        const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
        EXPECT_TRUE(after == before) << "programs " << before.programs << " -> " << after.programs
                                     << ", shaders " << before.shaders << " -> " << after.shaders
                                     << ", buffers " << before.buffers << " -> " << after.buffers;
    }
}

TEST_F(SharedProgramsTest, UnsharedContextsGetASetEach) {
    std::vector<uint8_t> picture;
    int setPrograms = 0;
    firstPicture(picture, setPrograms);
    const SharedContext first = SharedContext::current();
    ffglhost::HostInstance* here = instantiate(Size, Size);
    ASSERT_NE(here, nullptr);
    const ffglhost::HostFramebuffer& own = framebuffer(Size, Size, Green);
    EXPECT_TRUE(pixelsMatchScaled(drawn(*here, patternInput(Size, Size), own), picture, 1.0f, 0));

    const SharedContext apart = SharedContext::unsharedLikeCurrent();
    ASSERT_TRUE(apart.made());
    ASSERT_TRUE(apart.makeCurrent());
    drawsWithASetOfItsOwn(picture, setPrograms);

    ASSERT_TRUE(first.makeCurrent());
    EXPECT_TRUE(pixelsMatchScaled(drawn(*here, patternInput(Size, Size), own), picture, 1.0f, 0));
}

// A host may de-instantiate with a context of another group current. The set cannot be deleted
// there; it waits for the next instance of its group, which takes it over, and goes with that one.
TEST_F(SharedProgramsTest, ASetLeftInAnotherGroupsContextIsTakenOverByItsGroup) {
    std::vector<uint8_t> picture;
    int setPrograms = 0;
    firstPicture(picture, setPrograms);
    const SharedContext first = SharedContext::current();
    const SharedContext group = SharedContext::unsharedLikeCurrent();
    const SharedContext elsewhere = SharedContext::unsharedLikeCurrent();
    ASSERT_TRUE(group.made() && elsewhere.made());

    ASSERT_TRUE(group.makeCurrent());
    const int programsBefore = ffglhost::countGlObjects().programs;
    ContextTarget there;
    ASSERT_TRUE(there.make());
    ffglhost::HostInstance* leaving = instantiate(Size, Size);
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(pixelsMatchScaled(drawn(*leaving, there.input, there.target), picture, 1.0f, 0));
    const ffglhost::GlObjectCounts withSet = ffglhost::countGlObjects();

    ASSERT_TRUE(elsewhere.makeCurrent());
    const ffglhost::GlObjectCounts elsewhereBefore = ffglhost::countGlObjects();
    EXPECT_EQ(leaving->destroy(), FF_SUCCESS);
    const ffglhost::GlObjectCounts elsewhereAfter = ffglhost::countGlObjects();
    EXPECT_TRUE(elsewhereAfter == elsewhereBefore);

    ASSERT_TRUE(group.makeCurrent());
    EXPECT_EQ(ffglhost::countGlObjects().programs, withSet.programs);
    ffglhost::HostInstance* next = instantiate(Size, Size);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(pixelsMatchScaled(drawn(*next, there.input, there.target), picture, 1.0f, 0));
    EXPECT_EQ(ffglhost::countGlObjects().programs, withSet.programs) << "the waiting set was not taken over";
    EXPECT_EQ(next->destroy(), FF_SUCCESS);
    EXPECT_EQ(ffglhost::countGlObjects().programs, programsBefore);
    there.release();
    ASSERT_TRUE(first.makeCurrent());
}

// A host may end an instance while a context of another group is current, one with objects of its
// own under the very names of the instance's textures, buffers, samplers and framebuffers. The
// instance deletes none of them there: its own objects end with their group. The group draws on with
// another instance, or ends before or after the instance, and nothing of either group is broken.
TEST_F(SharedProgramsTest, AnInstanceEndedInAnotherGroupsContextDeletesNothingThere) {
    enum class GroupEnds { Never, Before, After };
    const struct {
        const char* name;
        GroupEnds groupEnds;
    } cases[] = {
        {"another instance of the group draws next", GroupEnds::Never},
        {"the group ended before the instance", GroupEnds::Before},
        {"the group ends after the instance", GroupEnds::After},
    };
    std::vector<uint8_t> picture;
    int setPrograms = 0;
    firstPicture(picture, setPrograms);
    const SharedContext first = SharedContext::current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SharedContext> group(SharedContext::unsharedLikeCurrent());
        const SharedContext elsewhere = SharedContext::unsharedLikeCurrent();
        ASSERT_TRUE(group->made() && elsewhere.made());

        ASSERT_TRUE(group->makeCurrent());
        const int programsBefore = ffglhost::countGlObjects().programs;
        ContextTarget there;
        ASSERT_TRUE(there.make());
        ffglhost::HostInstance* leaving = instantiate(Size, Size);
        ASSERT_NE(leaving, nullptr);
        EXPECT_TRUE(pixelsMatchScaled(drawn(*leaving, there.input, there.target), picture, 1.0f, 0));
        const NamesInUse names = NamesInUse::current();
        const ffglhost::GlObjectCounts withSet = ffglhost::countGlObjects();

        ASSERT_TRUE(elsewhere.makeCurrent());
        Decoys decoys;
        ASSERT_TRUE(decoys.make(names));
        const ffglhost::GlObjectCounts elsewhereBefore = ffglhost::countGlObjects();
        const auto endGroup = [&] {
            ASSERT_TRUE(group->makeCurrent());
            there.release();
            ASSERT_TRUE(elsewhere.makeCurrent());
            group.reset();
        };
        if (c.groupEnds == GroupEnds::Before) endGroup();
        EXPECT_EQ(leaving->destroy(), FF_SUCCESS);
        EXPECT_TRUE(decoys.intact());
        EXPECT_TRUE(ffglhost::countGlObjects() == elsewhereBefore);
        if (c.groupEnds == GroupEnds::After) endGroup();

        if (c.groupEnds == GroupEnds::Never) {
            ASSERT_TRUE(group->makeCurrent());
            EXPECT_EQ(ffglhost::countGlObjects().programs, withSet.programs);
            ffglhost::HostInstance* next = instantiate(Size, Size);
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(pixelsMatchScaled(drawn(*next, there.input, there.target), picture, 1.0f, 0));
            EXPECT_EQ(next->destroy(), FF_SUCCESS);
            EXPECT_EQ(ffglhost::countGlObjects().programs, programsBefore)
                << "the set outlived the group's last instance";
            there.release();
        } else {
            // The ended group's sets wait under names that are decoys here: an instance of this
            // context must neither take them for its own nor delete what they name.
            drawsWithASetOfItsOwn(picture, setPrograms);
            EXPECT_TRUE(ffglhost::countGlObjects() == elsewhereBefore);
        }
        ASSERT_TRUE(elsewhere.makeCurrent());
        EXPECT_TRUE(decoys.intact());
        decoys.release();
        ASSERT_TRUE(first.makeCurrent());
    }
}

// When a group ends, its set's objects end with it. A context made afterwards may hand out the same
// names, buffers of the token's size among them: the set must not be taken for one of that context.
TEST_F(SharedProgramsTest, ASetWhoseGroupEndedIsNotUsedWhereItsNamesRepeat) {
    std::vector<uint8_t> picture;
    int setPrograms = 0;
    firstPicture(picture, setPrograms);
    const SharedContext first = SharedContext::current();
    ffglhost::HostInstance* orphaned = nullptr;
    {
        const SharedContext ended = SharedContext::unsharedLikeCurrent();
        ASSERT_TRUE(ended.made());
        ASSERT_TRUE(ended.makeCurrent());
        ContextTarget there;
        ASSERT_TRUE(there.make());
        orphaned = instantiate(Size, Size);
        ASSERT_NE(orphaned, nullptr);
        EXPECT_TRUE(pixelsMatchScaled(drawn(*orphaned, there.input, there.target), picture, 1.0f, 0));
        there.release();
        ASSERT_TRUE(first.makeCurrent());
    }

    const SharedContext later = SharedContext::unsharedLikeCurrent();
    ASSERT_TRUE(later.made());
    ASSERT_TRUE(later.makeCurrent());
    // Buffers of eight bytes under the first names a context hands out.
    constexpr int Decoys = 8;
    std::array<GLuint, Decoys> decoys{};
    glGenBuffers(Decoys, decoys.data());
    for (GLuint buffer : decoys) {
        const uint64_t contents = 0x5eed0000u + buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(contents), &contents, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    drawsWithASetOfItsOwn(picture, setPrograms);
    glDeleteBuffers(Decoys, decoys.data());

    // The instance whose group ended goes in a context of a group of its own, where its leftover
    // programs could be nothing but names of that context's own objects.
    const SharedContext last = SharedContext::unsharedLikeCurrent();
    ASSERT_TRUE(last.made());
    ASSERT_TRUE(last.makeCurrent());
    std::vector<GLuint> bystanders(32);
    for (GLuint& program : bystanders) program = glCreateProgram();
    EXPECT_EQ(orphaned->destroy(), FF_SUCCESS);
    for (GLuint program : bystanders) {
        EXPECT_EQ(glIsProgram(program), GL_TRUE) << "program " << program << " deleted";
        glDeleteProgram(program);
    }
    ASSERT_TRUE(first.makeCurrent());
}

}  // namespace
}  // namespace frames
