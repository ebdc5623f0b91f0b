// A count of the live GL objects in the current context, for leak checks: a plugin (or a wrapper) that
// forgets to release a name shows up as a count that grows.
#pragma once

#include <cstdint>

namespace ffglhost {

// Texture, framebuffer and vertex-array names count once they were bound (GL's own rule for glIs*);
// programs and shaders count from their creation.
struct GlObjectCounts {
    int textures = 0;
    int framebuffers = 0;
    int renderbuffers = 0;
    int buffers = 0;
    int vertexArrays = 0;
    int programs = 0;
    int shaders = 0;

    bool operator==(const GlObjectCounts& other) const;
    bool operator!=(const GlObjectCounts& other) const { return !(*this == other); }
};

// Scans names 1 to maxName (and beyond, up to the next name the driver would hand out) of every kind.
GlObjectCounts countGlObjects(uint32_t maxName = 4096);

}  // namespace ffglhost
