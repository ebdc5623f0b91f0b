// Compiled only by the layer-wall cases, each of which expects this include to fail.
#include REACHED_HEADER
