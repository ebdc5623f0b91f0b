// The two functions a host looks up by name: C linkage and visible, while everything else in the
// library stays hidden.
#pragma once

#include "FFGL.h"

#if defined(_WIN32)
#define FFGL_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FFGL_EXPORT FFMixed FFGL_CALL plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
FFGL_EXPORT void FFGL_CALL SetLogCallback(FFGLLogFunction logFunction);
