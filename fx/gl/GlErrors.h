// GL errors are drained, never reported: nothing in a frame could act on them.
#pragma once

namespace fx::gl {

// Calls glGetError until it answers no error, at most 8 times: a lost context may answer errors for
// ever, and nobody's frame may hang on it.
void drainGlErrors();

}  // namespace fx::gl
