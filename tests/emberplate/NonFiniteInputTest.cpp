// A float input whose pixels hold NaN, infinities or values so large that sums of them overflow:
// hosts that hand over such pictures must get finite output back, or every effect after ours in the
// host's chain turns black or white. The frames read back from a float target, where nothing clamps.
#include <glad/gl.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EmberplateFixture.h"

namespace emberplate::test {
namespace {

constexpr int32_t InputSide = 16;
constexpr int32_t OutWidth = 48;
constexpr int32_t OutHeight = 40;

// Float texture and framebuffer of the test's own, released explicitly at the end of each test.
struct FloatImage {
    GLuint texture = 0;
    GLuint framebuffer = 0;

    void create(int32_t width, int32_t height, const float* texels) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void attach() {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    void release() {
        if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
        if (texture != 0) glDeleteTextures(1, &texture);
        framebuffer = texture = 0;
    }
};

// A warm picture with NaN, +-infinity and huge values in whole pixels, single channels and the
// alpha, scattered and in blocks that fill whole cells.
std::vector<float> poisonedPicture() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = 3.0e38f;
    std::vector<float> texels(size_t(InputSide) * size_t(InputSide) * 4);
    for (int32_t y = 0; y < InputSide; ++y) {
        for (int32_t x = 0; x < InputSide; ++x) {
            float* t = &texels[(size_t(y) * size_t(InputSide) + size_t(x)) * 4];
            t[0] = 0.9f;
            t[1] = 0.3f + 0.04f * float(x);
            t[2] = 0.1f;
            t[3] = 1.0f;
            const int32_t k = (x * 7 + y * 3) % 11;
            if (k == 0) t[0] = nan;
            if (k == 1) t[1] = inf;
            if (k == 2) t[2] = -inf;
            if (k == 3) t[3] = nan;
            if (x < 4 && y < 4) t[0] = t[1] = t[2] = t[3] = nan;
            if (x >= 12 && y < 4) t[0] = t[1] = t[2] = t[3] = inf;
            if (x < 4 && y >= 12) t[0] = t[1] = t[2] = huge;
            if (x >= 12 && y >= 12) t[0] = t[1] = t[2] = t[3] = huge;
        }
    }
    return texels;
}

using NonFiniteInputTest = EmberplateTest;

TEST_F(NonFiniteInputTest, OutputStaysFinite) {
    const struct {
        const char* name;
        float sourceMix;
        float smooth;
        float heatFrom;
    } cases[] = {
        {"source mix 0", 0.0f, 0.0f, model::WarmColors},
        {"source mix 0.5", 0.5f, 0.0f, model::WarmColors},
        {"source mix 1", 1.0f, 0.0f, model::WarmColors},
        {"smooth, source mix 0", 0.0f, 0.7f, model::WarmColors},
        {"motion", 0.0f, 0.0f, model::Motion},
        {"saturation, source mix 0.3", 0.3f, 0.0f, model::Saturation},
    };
    const std::vector<float> picture = poisonedPicture();
    FloatImage input;
    FloatImage target;
    input.create(InputSide, InputSide, picture.data());
    target.create(OutWidth, OutHeight, nullptr);
    target.attach();
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    FFGLTextureStruct texture{InputSide, InputSide, InputSide, InputSide, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(SourceMix, c.sourceMix);
        set(Smooth, c.smooth);
        set(HeatFrom, c.heatFrom);
        set(CellSize, 5.0f);
        set(AudioHeat, 0.0f);
        // Several frames: a non-finite heat would stay in the field and spread upwards.
        for (int frame = 0; frame < 4; ++frame) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glViewport(0, 0, OutWidth, OutHeight);
            ASSERT_EQ(instance.processRecord(&record), FF_SUCCESS);
            const std::vector<float> out =
                ffglhost::readPixelsFloat(target.framebuffer, 0, 0, OutWidth, OutHeight);
            int nonFinite = 0;
            for (const float v : out) nonFinite += std::isfinite(v) ? 0 : 1;
            EXPECT_EQ(nonFinite, 0) << "frame " << frame;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    input.release();
    target.release();
}

}  // namespace
}  // namespace emberplate::test
