// Objects of a host's context under the names that a context of another share group uses: what an
// instance of that other group must never delete when it is ended here.
#pragma once

#include <glad/gl.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace frames {

// The names in use in the current context among the first few hundred: the highest texture, buffer
// and sampler name, and every framebuffer with the texture it holds (0 for none).
struct NamesInUse {
    GLuint textures = 0;
    GLuint buffers = 0;
    GLuint samplers = 0;
    std::vector<std::pair<GLuint, GLuint>> framebuffers;

    static NamesInUse current();
};

// Made in a fresh context, current: textures, buffers and samplers under every name up to the
// highest of each kind in `names` (buffers of eight bytes each with contents of their own, the size
// of the token that proves a group), and framebuffers under the names in `names`, each holding the
// texture of the name it holds there.
class Decoys {
public:
    Decoys() = default;
    Decoys(const Decoys&) = delete;
    Decoys& operator=(const Decoys&) = delete;

    ::testing::AssertionResult make(const NamesInUse& names);
    // Every decoy still exists, buffers with their contents, framebuffers with their texture.
    ::testing::AssertionResult intact() const;
    void release();

private:
    std::vector<GLuint> textures;
    std::vector<GLuint> buffers;
    std::vector<GLuint> samplers;
    std::vector<std::pair<GLuint, GLuint>> framebuffers;
};

}  // namespace frames
