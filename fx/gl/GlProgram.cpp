#include "GlProgram.h"

#include <glad/gl.h>

#include <cassert>
#include <cstring>
#include <utility>

#include "GlslSources.h"

namespace fx::gl {

const char GlslVersionLine[] = "#version 410 core\n";

uint32_t compileShader(uint32_t kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return shader;
    }
    glDeleteShader(shader);
    return 0;
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : program(std::exchange(other.program, 0)), uniformCache(std::move(other.uniformCache)) {
    other.uniformCache.clear();
}

GlProgram::~GlProgram() {
    assert(program == 0 && "program not released while its context was current");
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource) {
    // A rebuild starts empty, so a failed one leaves no stale program behind.
    release();
    const uint32_t vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    if (vertexShader == 0) {
        return false;
    }
    const uint32_t fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (fragmentShader == 0) {
        glDeleteShader(vertexShader);
        return false;
    }
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertexShader);
    glAttachShader(linked, fragmentShader);
    glLinkProgram(linked);
    // Still attached, the shaders live on with the program and go away with it.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint status = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status != 0) {
        program = linked;
        return true;
    }
    glDeleteProgram(linked);
    return false;
}

int32_t GlProgram::uniform(const char* name) {
    const size_t length = std::strlen(name);
    for (const auto& entry : uniformCache) {
        if (entry.first.size() == length && std::memcmp(entry.first.data(), name, length) == 0) {
            return entry.second;
        }
    }
    // Missing names are cached as -1 too: a uniform the compiler dropped costs one query per program.
    const int32_t location = glGetUniformLocation(program, name);
    uniformCache.emplace_back(std::string(name, length), location);
    return location;
}

void GlProgram::release() {
    if (program != 0) {
        glDeleteProgram(program);
    }
    program = 0;
    // clear() keeps the storage, so the next build's lookups do not grow the vector again.
    uniformCache.clear();
}

void GlProgram::abandonToGroup() {
    program = 0;
    uniformCache.clear();
}

namespace {

std::string fragmentSource(const char* fragmentBody) {
    // GlslCommon brings its own line breaks on both sides; nothing goes between the parts.
    std::string source;
    source.reserve(sizeof(GlslVersionLine) + std::strlen(GlslCommon) + std::strlen(fragmentBody));
    source.append(GlslVersionLine).append(GlslCommon).append(fragmentBody);
    return source;
}

}  // namespace

bool buildProgram(GlProgram& program, const char* fragmentBody) {
    return program.build(FullscreenTriangle, fragmentSource(fragmentBody).c_str());
}

bool buildProgram(GlProgram& program, const char* fragmentBody, const char* vertexBody) {
    // The triangle's text begins with the version line, which must stay the first line of the whole.
    const char* triangle = FullscreenTriangle + (sizeof(GlslVersionLine) - 1);
    std::string vertexSource;
    vertexSource.append(GlslVersionLine)
        .append("#define main fullscreenTriangle\n")
        .append(triangle)
        .append("#undef main\n")
        .append(vertexBody);
    return program.build(vertexSource.c_str(), fragmentSource(fragmentBody).c_str());
}

void drawFullscreenTriangle(const VertexArray& vertexArray) {
    // Core profiles draw nothing without a bound vertex array, even when the shader reads no attribute.
    glBindVertexArray(vertexArray.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace fx::gl
