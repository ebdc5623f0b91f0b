#include "CFFGLPlugin.h"

namespace {

// Answered for queries without a value; hosts only read it.
char emptyText[1] = {'\0'};

}  // namespace

CFFGLPlugin::CFFGLPlugin(bool supportTopLeftTextureOrientation)
    : CFFGLPluginManager(supportTopLeftTextureOrientation) {}

CFFGLPlugin::~CFFGLPlugin() = default;

FFResult CFFGLPlugin::InitGL(const FFGLViewportStruct*) {
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::DeInitGL() {
    return FF_SUCCESS;
}

char* CFFGLPlugin::GetParameterDisplay(FFUInt32) {
    return emptyText;
}

// A plugin that declares parameters overrides the value operations; without them nothing is stored.
FFResult CFFGLPlugin::SetFloatParameter(FFUInt32, float) {
    return FF_FAIL;
}

FFResult CFFGLPlugin::SetTextParameter(FFUInt32, const char*) {
    return FF_FAIL;
}

float CFFGLPlugin::GetFloatParameter(FFUInt32) {
    return 0.0f;
}

char* CFFGLPlugin::GetTextParameter(FFUInt32) {
    return emptyText;
}

// Without a renderer there is nothing to draw, so the frame is refused rather than reported as drawn.
FFResult CFFGLPlugin::ProcessOpenGL(ProcessOpenGLStruct*) {
    return FF_FAIL;
}

FFResult CFFGLPlugin::SetTime(double time) {
    hostTime = time;
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::SetBeatInfo(float newBpm, float newBarPhase) {
    bpm = newBpm;
    barPhase = newBarPhase;
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::SetHostInfo(const char* name, const char* version) {
    hostName = name != nullptr ? name : "";
    hostVersion = version != nullptr ? version : "";
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::SetSampleRate(FFUInt32 rate) {
    sampleRate = rate;
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::Resize(const FFGLViewportStruct* newViewport) {
    if (newViewport == nullptr) {
        return FF_FAIL;
    }
    viewport = *newViewport;
    return FF_SUCCESS;
}

FFUInt32 CFFGLPlugin::GetInputStatus(FFUInt32 index) {
    return index < GetMaxInputs() ? FFUInt32(FF_INPUT_INUSE) : FFUInt32(FF_FAIL);
}
