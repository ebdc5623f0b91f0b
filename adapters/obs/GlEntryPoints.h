// Our own GL entry points, for use inside OBS's context on its graphics thread. They are resolved
// through the window system of the context OBS made (EGL, or GLX where OBS was told to use it) and
// held in the module's own hidden pointers, never in the global ones OBS's glad library carries.
#pragma once

namespace obsfilter {

// Loads the entry points on the first call that finds a context current; later calls answer the
// same verdict. True when the context offers what the effect's host side needs (OpenGL 3.3).
bool glEntryPointsReady();

}  // namespace obsfilter
