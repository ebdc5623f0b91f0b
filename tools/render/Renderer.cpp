/*
 * Drives plugin instances on an OpenGL context it creates itself, with one instance and
 * framebuffer per tile, all sampling a single shared input texture. The constructor checks sizes
 * against the GL limits, and addTile instantiates an instance and sends its parameters.
 * renderFrame uploads the input when it changed, sets time, beat and spectrum on each tile,
 * processes the frame and reads the pixels back into the tile's Image with rows flipped. close()
 * must run before destruction, to de-instantiate and free the GL objects while the context is
 * current.
 */
#include "Renderer.h"

#include <FlippedRows.h>
#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace render {

namespace {

// Smallest power of two not below v: 1920 gives 2048, 1024 stays 1024, and 0 gives 1.
uint32_t nextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

}  // namespace

Renderer::Renderer(const ffglhost::HostSession& plugin, int tileWidth, int tileHeight, int inputWidth,
                   int inputHeight)
    : session(plugin),
      outWidth(tileWidth),
      outHeight(tileHeight),
      inWidth(inputWidth),
      inHeight(inputHeight) {
    std::string error;
    glContext = ffglhost::createGlContext(error);
    if (!glContext) {
        throw std::runtime_error("cannot create an OpenGL context: " + error);
    }
    GLint maxTexture = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // Output must fit both a texture and the viewport, so the tightest of the three limits
    // applies; the input is only a texture, so its check uses the texture limit alone.
    const int maxOutput = std::min(
        {static_cast<int>(maxTexture), static_cast<int>(maxViewport[0]), static_cast<int>(maxViewport[1])});
    if (tileWidth > maxOutput || tileHeight > maxOutput) {
        throw std::runtime_error("output size " + std::to_string(tileWidth) + "x" +
                                 std::to_string(tileHeight) + " is above this GL's limit of " +
                                 std::to_string(maxOutput) + " pixels a side");
    }
    if (inputWidth > maxTexture || inputHeight > maxTexture) {
        throw std::runtime_error("input size " + std::to_string(inputWidth) + "x" +
                                 std::to_string(inputHeight) + " is above this GL's texture limit of " +
                                 std::to_string(maxTexture) + " pixels a side");
    }
    // Sized once for the input's RGBA bytes; an input of another size later is rejected in
    // uploadInput rather than resized.
    upload.resize(static_cast<size_t>(inputWidth) * static_cast<size_t>(inputHeight) * 4);
}

void Renderer::uploadInput(const Image& input) {
    if (input.width != inWidth || input.height != inHeight) {
        throw std::runtime_error("an input frame changed size");
    }
    // upload holds rows bottom first, the order the GL side expects, so the Image's rows are
    // reversed into it.
    ffglhost::copyRowsFlipped(input.rgba.data(), upload.data(), size_t(input.width) * 4,
                              size_t(input.height));
    if (inputTexture.texture == 0) {
        // Hosts hand over textures larger than the picture; a power-of-two texture makes the plugin
        // honour the used extent (maxU, maxV) instead of sampling up to the edge.
        GLint maxTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        uint32_t hw = nextPowerOfTwo(static_cast<uint32_t>(inWidth));
        uint32_t hh = nextPowerOfTwo(static_cast<uint32_t>(inHeight));
        // When the rounded size would exceed the limit, that side falls back to the exact picture
        // size; e.g. a 1920x1080 input gets 2048x2048 unless 2048 is over the limit.
        if (hw > static_cast<uint32_t>(maxTexture)) {
            hw = static_cast<uint32_t>(inWidth);
        }
        if (hh > static_cast<uint32_t>(maxTexture)) {
            hh = static_cast<uint32_t>(inHeight);
        }
        if (!ffglhost::createInputTexture(inputTexture, static_cast<uint32_t>(inWidth),
                                          static_cast<uint32_t>(inHeight), upload.data(), hw, hh)) {
            throw std::runtime_error("cannot create the input texture of " + std::to_string(hw) + "x" +
                                     std::to_string(hh));
        }
        // Creation already took the pixels, so the first frame needs no separate update.
        return;
    }
    // Only the used part changes.
    if (!ffglhost::updateInputTexture(inputTexture, upload.data())) {
        throw std::runtime_error("cannot upload an input frame");
    }
}

void Renderer::send(Tile& tile, const ParamSet& set) {
    FFResult result = set.isText ? tile.instance.setText(set.index, set.text.c_str())
                                 : tile.instance.setFloat(set.index, set.value);
    if (result != FF_SUCCESS) {
        const std::vector<ParamInfo>& params = session.params();
        // An index outside the reported list still gets a message, naming the number instead.
        std::string name = set.index < params.size() ? params[set.index].name : std::to_string(set.index);
        throw std::runtime_error("the plugin refused the value for parameter \"" + name + "\"");
    }
}

void Renderer::addTile(const std::vector<ParamSet>& sets, int sampleRate) {
    auto tile = std::make_unique<Tile>(session.library(), glState);
    if (!ffglhost::createHostFramebuffer(tile->target, outWidth, outHeight)) {
        throw std::runtime_error("cannot create a framebuffer of " + std::to_string(outWidth) + "x" +
                                 std::to_string(outHeight));
    }
    Tile& t = *tile;
    // The tile joins the list before instantiation, so close() still releases its framebuffer if
    // create fails; close() skips destroy for an instance without an id.
    tiles.push_back(std::move(tile));
    if (!t.instance.create(static_cast<uint32_t>(outWidth), static_cast<uint32_t>(outHeight))) {
        throw std::runtime_error("the plugin refused to create an instance (code 18)");
    }
    t.instance.setHostInfo("ffgl-render", "1.0");
    if (sampleRate > 0) {
        t.instance.setSampleRate(static_cast<FFUInt32>(sampleRate));
    }
    for (const ParamSet& set : sets) {
        send(t, set);
        // Each event switched on gets a copy with value 0, queued to be sent after the first
        // frame.
        if (set.momentary) {
            ParamSet off = set;
            off.value = 0.0f;
            t.release.push_back(off);
        }
    }
    t.picture.resize(outWidth, outHeight);
}

void Renderer::renderFrame(int index, double seconds, float bpm, const Image& input, bool inputChanged,
                           const std::vector<float>* spectrum, uint32_t fftIndex) {
    if (inputChanged || inputTexture.texture == 0) {
        uploadInput(input);
    }
    // The bar phase a host with a running transport sends: four beats to the bar.
    double bars = seconds * bpm / 240.0;
    // 240 is 60 seconds times four beats: at 120 bpm, 3 s is 1.5 bars, so the phase sent is 0.5.
    float barPhase = static_cast<float>(bars - std::floor(bars));
    // The same moment through the plugin's own clock as through code 20.
    if (session.clockDriven()) {
        ffglhost::PluginClock::setSeconds(seconds);
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        Tile& t = *tiles[i];
        t.instance.setTime(seconds);
        t.instance.setBeat(bpm, barPhase);
        if (spectrum) {
            t.instance.setElements(fftIndex, spectrum->data(), spectrum->size());
        }
        if (t.instance.processFrame(&inputTexture, t.target) != FF_SUCCESS) {
            throw std::runtime_error(
                "the plugin failed frame " + std::to_string(index) +
                (tiles.size() > 1 ? " of tile " + std::to_string(i + 1) : std::string()));
        }
        // Events sent at instantiation stay on for frame 0 only; their releases are sent after its
        // processing, so later frames see them off.
        if (index == 0) {
            for (const ParamSet& off : t.release) {
                send(t, off);
            }
        }
        ffglhost::readPixelsRgba8(t.target.framebuffer, 0, 0, outWidth, outHeight, readBack);
        // readBack is shared by every tile and must hold exactly one tile's RGBA bytes.
        if (readBack.size() != t.picture.rgba.size()) {
            throw std::runtime_error("cannot read the rendered frame back");
        }
        ffglhost::copyRowsFlipped(readBack.data(), t.picture.rgba.data(), size_t(outWidth) * 4,
                                  size_t(outHeight));
    }
}

void Renderer::close() {
    if (!glContext) {
        return;
    }
    // The context is made current so the deletions reach its objects; resetting it afterwards is
    // what makes a second call return at once.
    glContext->makeCurrent();
    for (auto& t : tiles) {
        if (t->instance.id() != nullptr) {
            t->instance.destroy();
        }
        ffglhost::releaseHostFramebuffer(t->target);
    }
    tiles.clear();
    ffglhost::releaseInputTexture(inputTexture);
    glContext->doneCurrent();
    glContext.reset();
}

}  // namespace render
