// The GL side of a render: our own context, one input texture shared by every instance, and per
// tile one plugin instance with its own host framebuffer, driven as a host drives a layer: host info,
// sample rate and parameters after instantiation, then per frame time (20, and the plugin's own clock
// when the session drives it), beat (38), the spectrum (37) and the frame (17), and the result read
// back.
#pragma once

#include <GlContext.h>
#include <GlStateWatch.h>
#include <HostGl.h>
#include <HostInstance.h>
#include <HostSession.h>

#include <memory>
#include <string>
#include <vector>

#include "Image.h"
#include "ParamBinding.h"

namespace render {

class Renderer {
public:
    // Creates the context and checks that both sizes fit the GL limits; throws std::runtime_error.
    Renderer(const ffglhost::HostSession& plugin, int tileWidth, int tileHeight, int inputWidth,
             int inputHeight);
    // Makes no GL call: close() must have run.
    ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A new instance with these values sent after instantiation; throws when the plugin refuses.
    void addTile(const std::vector<ParamSet>& sets, int sampleRate);
    size_t tileCount() const { return tiles.size(); }

    // Renders one frame on every tile. spectrum may be null (no sound); fftIndex is the buffer's index.
    void renderFrame(int index, double seconds, float bpm, const Image& input, bool inputChanged,
                     const std::vector<float>* spectrum, uint32_t fftIndex);
    const Image& tile(size_t i) const { return tiles[i]->picture; }

    // The first GL state problem a plugin call left behind, or empty.
    const std::string& stateProblem() const { return glState.problem(); }
    // De-instantiates (19) every instance and releases the GL objects; safe to call twice.
    void close();

private:
    struct Tile {
        Tile(const ffglhost::PluginLibrary& library, ffglhost::GlStateWatch& watch)
            : instance(library, &watch) {}
        ffglhost::HostInstance instance;
        ffglhost::HostFramebuffer target;
        std::vector<ParamSet> release;  // events to put back to 0 after the first frame
        Image picture;
    };

    const ffglhost::HostSession& session;
    std::unique_ptr<ffglhost::GlContext> glContext;
    // Checks every GL call of the tiles' instances; it outlives them.
    ffglhost::GlStateWatch glState;
    int outWidth;
    int outHeight;
    int inWidth;
    int inHeight;
    ffglhost::InputTexture inputTexture;
    std::vector<uint8_t> upload;    // the input, bottom row first
    std::vector<uint8_t> readBack;  // a tile's output, bottom row first
    std::vector<std::unique_ptr<Tile>> tiles;

    void uploadInput(const Image& input);
    void send(Tile& tile, const ParamSet& set);
};

}  // namespace render
