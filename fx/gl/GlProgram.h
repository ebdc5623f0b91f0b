// Shader programs for full-screen passes, with a cache of uniform locations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fx::gl {

// Compiled shader name, 0 on failure.
uint32_t compileShader(uint32_t kind, const char* source);

struct GlProgram {
    uint32_t program = 0;
    std::vector<std::pair<std::string, int32_t>> uniformCache;

    // Replaces any program held; a failed build leaves the object empty.
    bool build(const char* vertexSource, const char* fragmentSource);
    // Location of a uniform, -1 when the program has none; GL is asked once per name and program.
    int32_t uniform(const char* name);
    void release();
};

// Builds a program from a fragment body: the version line, the shared GLSL functions, the body, and
// the full-screen triangle vertex shader.
bool buildProgram(GlProgram& program, const char* fragmentBody);

void ensureVertexArray(uint32_t& vertexArray);
void releaseVertexArray(uint32_t& vertexArray);
// Draws one triangle that covers the viewport; leaves vertex array 0 bound.
void drawFullscreenTriangle(uint32_t vertexArray);

}  // namespace fx::gl
