// Base of every plugin instance. It keeps what the host hands over per instance (time, tempo and bar
// phase, host name, sample rate, viewport, connected mark) and declares the operations that the entry
// layer forwards, in the order hosts' plugins have always had them.
#pragma once

#include <string>

#include "CFFGLPluginManager.h"

class CFFGLPlugin : public CFFGLPluginManager {
public:
    explicit CFFGLPlugin(bool supportTopLeftTextureOrientation = false);
    ~CFFGLPlugin() override;

    virtual FFResult InitGL(const FFGLViewportStruct* viewport);
    virtual FFResult DeInitGL();
    virtual char* GetParameterDisplay(FFUInt32 index);
    virtual FFResult SetFloatParameter(FFUInt32 index, float value);
    virtual FFResult SetTextParameter(FFUInt32 index, const char* value);
    virtual float GetFloatParameter(FFUInt32 index);
    virtual char* GetTextParameter(FFUInt32 index);
    virtual FFResult ProcessOpenGL(ProcessOpenGLStruct* frame);
    virtual FFResult SetTime(double time);
    virtual FFResult SetBeatInfo(float bpm, float barPhase);
    virtual FFResult SetHostInfo(const char* name, const char* version);
    virtual FFResult SetSampleRate(FFUInt32 sampleRate);
    virtual FFResult Resize(const FFGLViewportStruct* viewport);
    virtual FFUInt32 GetInputStatus(FFUInt32 index);

    bool IsConnected() const { return connected; }
    void SetConnected(bool value) { connected = value; }

    double GetHostTime() const { return hostTime; }
    float GetHostBpm() const { return bpm; }
    float GetHostBarPhase() const { return barPhase; }
    const std::string& GetHostName() const { return hostName; }
    const std::string& GetHostVersion() const { return hostVersion; }
    FFUInt32 GetSampleRate() const { return sampleRate; }
    const FFGLViewportStruct& GetViewport() const { return viewport; }

private:
    bool connected = false;
    double hostTime = 0.0;
    float bpm = 120.0f;
    float barPhase = 0.0f;
    std::string hostName;
    std::string hostVersion;
    FFUInt32 sampleRate = 0;
    FFGLViewportStruct viewport{0, 0, 0, 0};
};
