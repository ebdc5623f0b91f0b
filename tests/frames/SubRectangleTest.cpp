// A host that draws the layer into a sub-rectangle of its output with the scissor test on, as a
// compositor places a layer into one quadrant: the frames must follow a changing input exactly as an
// instance drawn into a framebuffer of its own does, and nothing outside the rectangle may change.
#include <glad/gl.h>

#include <vector>

#include "EmberplateFrames.h"

namespace frames {
namespace {

constexpr ffglhost::Rgba8 hostColour = {10, 20, 30, 255};
constexpr int Frames = 60;

// The layer at a fifth of 1280x720: the lower right quadrant of the host's output.
constexpr int32_t HostWidth = 256, HostHeight = 144;
constexpr int32_t LayerX = 128, LayerY = 0, LayerWidth = 128, LayerHeight = 72;

// A bright bar over a dark gradient, moved on by each frame so that every frame has its own heat.
std::vector<uint8_t> movingBar(int frame) {
    std::vector<uint8_t> texels(size_t(LayerWidth) * LayerHeight * 4);
    const int barX = (frame * 7) % LayerWidth;
    for (int y = 0; y < LayerHeight; ++y) {
        for (int x = 0; x < LayerWidth; ++x) {
            uint8_t* t = &texels[(size_t(y) * LayerWidth + x) * 4];
            const bool bar = x >= barX && x < barX + 24;
            t[0] = bar ? 255 : uint8_t(x / 4);
            t[1] = bar ? 200 : uint8_t(y / 4);
            t[2] = bar ? 40 : 20;
            t[3] = 255;
        }
    }
    return texels;
}

// The part of a host-sized read-back that the layer covers, rows from the bottom up.
std::vector<uint8_t> layerPart(const std::vector<uint8_t>& whole) {
    std::vector<uint8_t> part;
    for (int y = LayerY; y < LayerY + LayerHeight; ++y) {
        const auto row = whole.begin() + (ptrdiff_t(y) * HostWidth + LayerX) * 4;
        part.insert(part.end(), row, row + ptrdiff_t(LayerWidth) * 4);
    }
    return part;
}

// Every pixel outside the layer still shows the host's colour.
bool outsideUntouched(const std::vector<uint8_t>& whole) {
    for (int y = 0; y < HostHeight; ++y) {
        for (int x = 0; x < HostWidth; ++x) {
            const bool inside =
                x >= LayerX && x < LayerX + LayerWidth && y >= LayerY && y < LayerY + LayerHeight;
            const uint8_t* p = &whole[(size_t(y) * HostWidth + x) * 4];
            if (!inside && (p[0] != hostColour[0] || p[1] != hostColour[1] || p[2] != hostColour[2]))
                return false;
        }
    }
    return true;
}

using SubRectangleFrames = RealPluginFrames;

TEST_F(SubRectangleFrames, ScissoredLayerFollowsAChangingInput) {
    ffglhost::HostInstance* placed = instantiate(HostWidth, HostHeight);
    ffglhost::HostInstance* alone = instantiate(LayerWidth, LayerHeight);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(alone, nullptr);
    const ffglhost::InputTexture& input = solidInput(LayerWidth, LayerHeight, {0, 0, 0, 255});
    const ffglhost::HostFramebuffer& output = framebuffer(HostWidth, HostHeight, hostColour);
    const ffglhost::HostFramebuffer& own = framebuffer(LayerWidth, LayerHeight, hostColour);
    FFGLTextureStruct texture{LayerWidth, LayerHeight, LayerWidth, LayerHeight, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct intoOutput{1, textures, output.framebuffer};
    ProcessOpenGLStruct intoOwn{1, textures, own.framebuffer};

    std::vector<uint8_t> previous;
    int changed = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        const std::vector<uint8_t> texels = movingBar(frame);
        glBindTexture(GL_TEXTURE_2D, input.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LayerWidth, LayerHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);

        requestReset(*alone);
        glBindFramebuffer(GL_FRAMEBUFFER, own.framebuffer);
        glViewport(0, 0, LayerWidth, LayerHeight);
        ASSERT_EQ(alone->processRecord(&intoOwn), FF_SUCCESS) << "frame " << frame;

        requestReset(*placed);
        glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
        glEnable(GL_SCISSOR_TEST);
        glScissor(LayerX, LayerY, LayerWidth, LayerHeight);
        glViewport(LayerX, LayerY, LayerWidth, LayerHeight);
        ASSERT_EQ(placed->processRecord(&intoOutput), FF_SUCCESS) << "frame " << frame;
        glDisable(GL_SCISSOR_TEST);

        const std::vector<uint8_t> whole = pixels(output);
        const std::vector<uint8_t> drawn = layerPart(whole);
        ASSERT_TRUE(pixelsMatchScaled(drawn, pixels(own), 1.0f, 0)) << "frame " << frame;
        ASSERT_TRUE(outsideUntouched(whole)) << "frame " << frame;
        if (!previous.empty() && drawn != previous) ++changed;
        previous = drawn;
    }
    // The comparison above means something only if the picture really moves with the bar.
    EXPECT_EQ(changed, Frames - 1);
    EXPECT_EQ(stateProblem(), "");
}

}  // namespace
}  // namespace frames
