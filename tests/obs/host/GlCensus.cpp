/*
 * Records the live GL objects of each kind. It looks up each glIs* function through EGL and calls
 * it on every name from 1 to HighestName. aliveSince then lists, kind by kind, the names alive in
 * the later census that were not alive in the earlier one.
 */
#include "GlCensus.h"

#include <EGL/egl.h>

namespace obstest {

namespace {

using IsName = unsigned char (*)(unsigned);

// Mesa hands out the lowest free names, so a process's objects stay far below this.
constexpr unsigned HighestName = 8192;

const char* const kinds[] = {"glIsTexture", "glIsBuffer", "glIsFramebuffer", "glIsRenderbuffer",
                             "glIsProgram", "glIsShader", "glIsVertexArray", "glIsSampler"};

}  // namespace

GlCensus takeGlCensus() {
    GlCensus census;
    for (const char* kind : kinds) {
        auto isName = reinterpret_cast<IsName>(eglGetProcAddress(kind));
        // The kind gets an entry even when EGL supplies no function for it; that entry stays an
        // empty set.
        std::set<unsigned>& alive = census[kind];
        for (unsigned name = 1; isName && name <= HighestName; ++name) {
            if (isName(name)) {
                alive.insert(name);
            }
        }
    }
    return census;
}

std::string aliveSince(const GlCensus& before, const GlCensus& after) {
    std::string report;
    for (const auto& [kind, names] : after) {
        const auto was = before.find(kind);
        for (unsigned name : names) {
            // If a kind is missing from before, every name of that kind counts as new.
            if (was == before.end() || was->second.count(name) == 0) {
                report += std::string(kind) + "(" + std::to_string(name) + ") ";
            }
        }
    }
    return report;
}

}  // namespace obstest
