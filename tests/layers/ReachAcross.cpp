// Compiled only by the layer-wall cases: each expects this include to fail, but for the one that
// shows the probes see what their target sees.
#include REACHED_HEADER
