// One FFGL plugin library as a host sees it: loaded from a file, reached only through its exported
// plugMain (and SetLogCallback when it has one). The typed wrappers pack and unpack the records of
// each function code; call() passes anything through unchanged, for checks of the raw answers.
#pragma once

#include <string>

#include "FFGL.h"

namespace ffglhost {

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();

    PluginLibrary(PluginLibrary&& other) noexcept;
    PluginLibrary& operator=(PluginLibrary&& other) noexcept;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Unloads whatever is loaded, then loads the file. On failure nothing stays loaded and error()
    // says why (file not loadable, or no plugMain in it).
    bool load(const std::string& path);
    void unload();
    bool loaded() const { return entry != nullptr; }
    const std::string& error() const { return lastError; }
    const std::string& path() const { return loadedPath; }
    // The loader's own handle (dlopen's, or the HMODULE on Windows), for whatever a host does to the
    // loaded image beyond plugMain; null when nothing is loaded.
    void* nativeHandle() const { return handle; }

    bool hasSetLogCallback() const { return setLog != nullptr; }
    // False when the library exports no SetLogCallback.
    bool setLogCallback(FFGLLogFunction logFunction) const;

    // Raw entry call. Answers FF_FAIL when nothing is loaded.
    FFMixed call(FFUInt32 code, FFMixed input, FFInstanceID instance = nullptr) const;
    FFMixed call(FFUInt32 code, FFUInt32 input, FFInstanceID instance = nullptr) const;
    FFMixed call(FFUInt32 code, const void* input, FFInstanceID instance = nullptr) const;

    // A pointer answer with the failure marker (FF_FAIL widened to a pointer) turned into null.
    static const void* pointerOrNull(FFMixed answer);

    // Plugin level.
    const PluginInfoStruct* getInfo() const;
    const PluginExtendedInfoStruct* getExtendedInfo() const;
    FFResult initialise() const;
    FFResult deinitialise() const;
    FFUInt32 caps(FFUInt32 capability) const;
    FFResult enableCap(FFInstanceID instance, FFUInt32 capability) const;

    // Parameter metadata.
    FFUInt32 numParameters() const;
    const char* parameterName(FFUInt32 index) const;
    FFUInt32 parameterType(FFUInt32 index) const;
    FFUInt32 usage(FFUInt32 index) const;
    float defaultFloat(FFUInt32 index) const;
    const char* defaultText(FFUInt32 index) const;
    FFResult range(FFUInt32 index, RangeStruct& out) const;
    // Group and display name go into the caller's buffer of maxToWrite characters; no terminator is
    // added by the plugin.
    FFResult group(FFUInt32 index, char* buffer, FFUInt32 maxToWrite) const;
    FFResult displayName(FFInstanceID instance, FFUInt32 index, char* buffer, FFUInt32 maxToWrite) const;
    FFUInt32 visibility(FFInstanceID instance, FFUInt32 index) const;
    FFUInt32 numFileExtensions(FFUInt32 index) const;
    const char* fileExtension(FFUInt32 index, FFUInt32 extension) const;

    // Elements (option labels, buffer values).
    FFUInt32 numElements(FFInstanceID instance, FFUInt32 index) const;
    const char* elementName(FFInstanceID instance, FFUInt32 index, FFUInt32 element) const;
    // NaN (the FF_FAIL bit pattern) on failure.
    float elementValue(FFInstanceID instance, FFUInt32 index, FFUInt32 element) const;
    FFResult setElement(FFInstanceID instance, FFUInt32 index, FFUInt32 element, float value) const;

    // Parameter values.
    FFResult setFloat(FFInstanceID instance, FFUInt32 index, float value) const;
    float getFloat(FFInstanceID instance, FFUInt32 index) const;
    FFResult setText(FFInstanceID instance, FFUInt32 index, const char* value) const;
    const char* getText(FFInstanceID instance, FFUInt32 index) const;
    const char* display(FFInstanceID instance, FFUInt32 index) const;
    FFResult events(FFInstanceID instance, GetParamEventsStruct* events) const;

    // Instances. instantiate answers null on failure; it and the frame calls need the GL context.
    FFInstanceID instantiate(const FFGLViewportStruct& viewport) const;
    FFResult deinstantiate(FFInstanceID instance) const;
    FFResult processFrame(FFInstanceID instance, ProcessOpenGLStruct* frame) const;
    FFUInt32 inputStatus(FFInstanceID instance, FFUInt32 index) const;
    FFResult setTime(FFInstanceID instance, const double* time) const;
    FFResult setBeatInfo(FFInstanceID instance, float bpm, float barPhase) const;
    FFResult setHostInfo(FFInstanceID instance, const char* name, const char* version) const;
    FFResult setSampleRate(FFInstanceID instance, FFUInt32 sampleRate) const;
    FFResult resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const;
    FFResult connect(FFInstanceID instance) const;
    FFResult disconnect(FFInstanceID instance) const;

private:
    void* handle = nullptr;
    FF_Main_FuncPtr entry = nullptr;
    FF_SetLogCallback_FuncPtr setLog = nullptr;
    std::string loadedPath;
    std::string lastError;
};

}  // namespace ffglhost
