// Shader programs for full-screen passes, with a cache of uniform locations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GlObjects.h"

namespace fx::gl {

// Compiled shader name, 0 on failure.
uint32_t compileShader(uint32_t kind, const char* source);

// One linked program with the uniform locations looked up so far. Empty when default-built (no GL
// call), move-only (a copy could delete one name twice); the destructor makes no GL call, the owner
// calls release() while the context is current, and debug builds assert that nothing is left.
class GlProgram {
public:
    using UniformCache = std::vector<std::pair<std::string, int32_t>>;

    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    // A new wrapper takes the program and its cache over and leaves the moved-from one empty. There is
    // no assignment: assigning over a wrapper that holds a program would lose it.
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&&) = delete;
    ~GlProgram();

    // Replaces any program held; a failed build leaves the object empty.
    bool build(const char* vertexSource, const char* fragmentSource);
    // Location of a uniform, -1 when the program has none; GL is asked once per name and program.
    int32_t uniform(const char* name);
    void release();
    // Lets go of the program without a GL call, when no context of its share group is current: only
    // there could it be deleted, and it goes with the group.
    void abandonToGroup();

    bool empty() const { return program == 0; }
    uint32_t id() const { return program; }
    // Names in the order of their first lookup; emptied, storage kept, at every release.
    const UniformCache& cachedUniforms() const { return uniformCache; }

private:
    uint32_t program = 0;
    UniformCache uniformCache;
};

// Builds a program from a fragment body: the version line, the shared GLSL functions, the body, and
// the full-screen triangle vertex shader.
bool buildProgram(GlProgram& program, const char* fragmentBody);
// The same with a vertex stage of the pass's own: the full-screen triangle's main() renamed
// fullscreenTriangle(), then vertexBody, whose main() calls it and writes the pass's further outputs.
// A pass hands its per-frame values on this way as flat inputs: a software rasteriser reads a
// uniform at a cost for every pixel and every read, a flat input once per block of pixels.
bool buildProgram(GlProgram& program, const char* fragmentBody, const char* vertexBody);

// Draws one triangle that covers the viewport; leaves vertex array 0 bound.
void drawFullscreenTriangle(const VertexArray& vertexArray);

}  // namespace fx::gl
