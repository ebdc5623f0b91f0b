// The GL objects alive in the current context, found by asking glIs* of every name up to a bound: a
// leaked texture, buffer, framebuffer, renderbuffer, program, shader, vertex array or sampler shows as
// a name alive afterwards that was not before. Only with the graphics context current.
#pragma once

#include <map>
#include <set>
#include <string>

namespace obstest {

using GlCensus = std::map<std::string, std::set<unsigned>>;

GlCensus takeGlCensus();

// "" when every object alive in after was alive in before; else the kinds and names that were not.
std::string aliveSince(const GlCensus& before, const GlCensus& after);

}  // namespace obstest
