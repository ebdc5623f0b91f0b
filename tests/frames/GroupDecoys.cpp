/*
 * Records which GL names one context uses, then builds objects under those same names in a fresh
 * context so a later check can see whether anything there was deleted or changed.
 * NamesInUse::current scans the context that is current, and Decoys::make then runs in a fresh
 * context of another share group. Decoys::intact compares every decoy against what make recorded,
 * and Decoys::release deletes them all. Every function here works on whichever context is current,
 * and the framebuffer queries leave framebuffer 0 bound.
 */
#include "GroupDecoys.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace frames {
namespace {

// Only names 1 to 256 are examined, so objects named above this are never seen and get no decoy.
constexpr GLuint Scanned = 256;

// Returns the highest name in 1..Scanned that the predicate accepts, or 0 when none does; for
// textures 1, 2 and 5 it gives 5, so make covers the gaps as well.
template <typename IsName>
GLuint highestName(IsName isName) {
    GLuint highest = 0;
    for (GLuint name = 1; name <= Scanned; ++name) {
        if (isName(name) == GL_TRUE) highest = name;
    }
    return highest;
}

// Gives the texture on colour attachment 0, or 0 when that attachment is a renderbuffer or empty;
// it rebinds framebuffer 0 afterwards, whatever was bound before.
GLuint heldTexture(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    GLint texture = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_TEXTURE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return GLuint(texture);
}

// A value that differs for each buffer name, so intact can tell a rewritten buffer, or one swapped
// with another, from the original.
uint64_t contentsOf(GLuint buffer) {
    return 0x5eed0000u + buffer;
}

// The names a fresh context hands out first are 1, 2, 3...: the decoys take the same names as the
// other context's objects only if they are these.
::testing::AssertionResult firstNames(const char* kind, const std::vector<GLuint>& names) {
    // For names {1, 2, 4} the check fails at index 2, reporting name 4.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != GLuint(i + 1)) {
            return ::testing::AssertionFailure()
                   << kind << " " << i << " got name " << names[i] << ": not a fresh context";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

NamesInUse NamesInUse::current() {
    NamesInUse names;
    // Only the highest name of these kinds is kept, since make generates every name up to it;
    // framebuffers are kept one by one with their texture, because make rebuilds exactly those.
    names.textures = highestName([](GLuint n) { return glIsTexture(n); });
    names.buffers = highestName([](GLuint n) { return glIsBuffer(n); });
    names.samplers = highestName([](GLuint n) { return glIsSampler(n); });
    for (GLuint name = 1; name <= Scanned; ++name) {
        if (glIsFramebuffer(name) == GL_TRUE) names.framebuffers.emplace_back(name, heldTexture(name));
    }
    return names;
}

::testing::AssertionResult Decoys::make(const NamesInUse& names) {
    // Binding each generated name creates the texture object, and the 1x1 image gives it storage
    // it can be attached with.
    textures.resize(names.textures);
    glGenTextures(GLsizei(textures.size()), textures.data());
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    buffers.resize(names.buffers);
    glGenBuffers(GLsizei(buffers.size()), buffers.data());
    for (GLuint buffer : buffers) {
        const uint64_t contents = contentsOf(buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(contents), &contents, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    samplers.resize(names.samplers);
    glGenSamplers(GLsizei(samplers.size()), samplers.data());

    GLuint highestFramebuffer = 0;
    for (const auto& framebuffer : names.framebuffers)
        highestFramebuffer = std::max(highestFramebuffer, framebuffer.first);
    // Generating as many framebuffers as the highest recorded name reaches every recorded one: for
    // recorded 3 and 7 it makes 1 to 7, and 1, 2, 4, 5 and 6 are deleted below.
    std::vector<GLuint> made(highestFramebuffer);
    glGenFramebuffers(GLsizei(made.size()), made.data());
    for (const auto& [framebuffer, texture] : names.framebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // A texture is attached only if it is among the decoy textures; a framebuffer that held
        // texture 9 when only 4 decoy textures exist stays empty here.
        if (texture != 0 && texture <= textures.size()) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        }
        // What is recorded is what the framebuffer holds in this context, read back, so intact
        // compares against the real state rather than the scanned one.
        framebuffers.emplace_back(framebuffer, heldTexture(framebuffer));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Names made only to reach the ones in use go again.
    for (GLuint name : made) {
        const bool used = std::any_of(framebuffers.begin(), framebuffers.end(),
                                      [name](const auto& framebuffer) { return framebuffer.first == name; });
        if (!used) glDeleteFramebuffers(1, &name);
    }

    ::testing::AssertionResult fresh = firstNames("texture", textures);
    if (fresh) fresh = firstNames("buffer", buffers);
    if (fresh) fresh = firstNames("sampler", samplers);
    if (fresh) fresh = firstNames("framebuffer", made);
    if (fresh && glGetError() != GL_NO_ERROR)
        return ::testing::AssertionFailure() << "GL error making decoys";
    return fresh;
}

::testing::AssertionResult Decoys::intact() const {
    // All breakages are gathered into one message instead of stopping at the first.
    std::ostringstream broken;
    for (GLuint texture : textures) {
        if (glIsTexture(texture) == GL_FALSE) broken << " texture " << texture << " deleted;";
    }
    for (GLuint buffer : buffers) {
        if (glIsBuffer(buffer) == GL_FALSE) {
            broken << " buffer " << buffer << " deleted;";
            continue;
        }
        uint64_t contents = 0;
        // The buffer is read through the copy-read binding, which is set back to 0 afterwards.
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(contents), &contents);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        if (contents != contentsOf(buffer)) broken << " buffer " << buffer << " changed;";
    }
    for (GLuint sampler : samplers) {
        if (glIsSampler(sampler) == GL_FALSE) broken << " sampler " << sampler << " deleted;";
    }
    for (const auto& [framebuffer, texture] : framebuffers) {
        if (glIsFramebuffer(framebuffer) == GL_FALSE) {
            broken << " framebuffer " << framebuffer << " deleted;";
        } else if (heldTexture(framebuffer) != texture) {
            broken << " framebuffer " << framebuffer << " lost texture " << texture << ";";
        }
    }
    if (broken.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << broken.str();
}

// The vectors are cleared so that a repeated release, or a new make, starts from nothing.
void Decoys::release() {
    for (const auto& framebuffer : framebuffers) glDeleteFramebuffers(1, &framebuffer.first);
    glDeleteSamplers(GLsizei(samplers.size()), samplers.data());
    glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    framebuffers.clear();
    samplers.clear();
    buffers.clear();
    textures.clear();
}

}  // namespace frames
