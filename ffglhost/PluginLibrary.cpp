/*
 * Opens a plugin library with dlopen or LoadLibraryA, finds plugMain and, when exported,
 * SetLogCallback, and sends every typed wrapper through call(), which packs the input into an
 * FFMixed and hands back the plugin's raw answer. Wrappers with pointer answers pass them through
 * pointerOrNull, so the FF_FAIL marker reaches callers as null, while integer answers keep FF_FAIL
 * for the caller to test. handle, entry and setLog change together: load() sets them once plugMain
 * is found and unload() clears them. A move hands the handle over and empties the source, so one
 * object closes each library.
 */
#include "PluginLibrary.h"

#include <cstdint>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ffglhost {

namespace {

#if defined(_WIN32)
// GetLastError is read first, before FormatMessageA or LocalFree can change it; FormatMessageA
// allocates the text itself, and when it yields none the message falls back to the bare code.
std::string systemError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message =
        length != 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // Trailing CR and LF are stripped so the text fits inside the one-line message load() builds.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

void* openLibrary(const std::string& path) {
    return reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
}

void closeLibrary(void* handle) {
    FreeLibrary(reinterpret_cast<HMODULE>(handle));
}

// Function and data pointers differ in type; the library's exports are functions.
template <typename F>
F findSymbol(void* handle, const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name)));
}
#else
// dlerror answers null when no failure has been recorded since its last call, hence the fallback.
std::string systemError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

void* openLibrary(const std::string& path) {
    // RTLD_NOW resolves every import while loading, so a missing one makes load() fail here
    // instead of at some later plugMain call; RTLD_LOCAL keeps the plugin's symbols, plugMain
    // included, out of the global scope seen by libraries loaded later.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void closeLibrary(void* handle) {
    dlclose(handle);
}

template <typename F>
F findSymbol(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}
#endif

FFMixed mixedPointer(const void* p) {
    FFMixed m;
    m.PointerValue = const_cast<void*>(p);
    return m;
}

// The text is not copied: callers get the plugin's own pointer, or null for the failure marker.
const char* textOrNull(FFMixed answer) {
    return static_cast<const char*>(PluginLibrary::pointerOrNull(answer));
}

}  // namespace

PluginLibrary::~PluginLibrary() {
    unload();
}

// Taking the pointers with exchange leaves other empty, so its destructor's unload() closes
// nothing.
PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)),
      entry(std::exchange(other.entry, nullptr)),
      setLog(std::exchange(other.setLog, nullptr)),
      loadedPath(std::move(other.loadedPath)),
      lastError(std::move(other.lastError)) {}

PluginLibrary& PluginLibrary::operator=(PluginLibrary&& other) noexcept {
    // Without this check unload() would close the very library about to be taken over; unloading
    // first closes what this object held before.
    if (this != &other) {
        unload();
        handle = std::exchange(other.handle, nullptr);
        entry = std::exchange(other.entry, nullptr);
        setLog = std::exchange(other.setLog, nullptr);
        loadedPath = std::move(other.loadedPath);
        lastError = std::move(other.lastError);
    }
    return *this;
}

bool PluginLibrary::load(const std::string& file) {
    unload();
    lastError.clear();
    void* opened = openLibrary(file);
    if (opened == nullptr) {
        lastError = "cannot load '" + file + "': " + systemError();
        return false;
    }
    // Members are written only after plugMain is found, so every failing path leaves handle, entry
    // and setLog null.
    const auto main = findSymbol<FF_Main_FuncPtr>(opened, "plugMain");
    if (main == nullptr) {
        lastError = "'" + file + "' is not an FFGL plugin: it exports no plugMain";
        // No member holds opened yet, so it must be closed here or it would stay loaded.
        closeLibrary(opened);
        return false;
    }
    handle = opened;
    entry = main;
    // Optional: null when not exported, which hasSetLogCallback() and setLogCallback() both test.
    setLog = findSymbol<FF_SetLogCallback_FuncPtr>(opened, "SetLogCallback");
    loadedPath = file;
    return true;
}

// Repeated calls do nothing further, and lastError is left as it is.
void PluginLibrary::unload() {
    if (handle != nullptr) {
        closeLibrary(handle);
    }
    handle = nullptr;
    entry = nullptr;
    setLog = nullptr;
    loadedPath.clear();
}

bool PluginLibrary::setLogCallback(FFGLLogFunction logFunction) const {
    if (setLog == nullptr) {
        return false;
    }
    setLog(logFunction);
    return true;
}

// With nothing loaded every code answers FF_FAIL as an integer, which the pointer wrappers turn
// into null through pointerOrNull.
FFMixed PluginLibrary::call(FFUInt32 code, FFMixed input, FFInstanceID instance) const {
    if (entry == nullptr) {
        return ffglUIntToMixed(FF_FAIL);
    }
    return entry(code, input, instance);
}

FFMixed PluginLibrary::call(FFUInt32 code, FFUInt32 input, FFInstanceID instance) const {
    return call(code, ffglUIntToMixed(input), instance);
}

FFMixed PluginLibrary::call(FFUInt32 code, const void* input, FFInstanceID instance) const {
    return call(code, mixedPointer(input), instance);
}

const void* PluginLibrary::pointerOrNull(FFMixed answer) {
    // Pointer-returning codes signal failure with FF_FAIL's integer value in the union rather than
    // with null, so the bits are compared as an integer; a genuine null passes through as null.
    if (reinterpret_cast<uintptr_t>(answer.PointerValue) == uintptr_t(FF_FAIL)) {
        return nullptr;
    }
    return answer.PointerValue;
}

const PluginInfoStruct* PluginLibrary::getInfo() const {
    return static_cast<const PluginInfoStruct*>(pointerOrNull(call(FF_GET_INFO, FFUInt32(0))));
}

const PluginExtendedInfoStruct* PluginLibrary::getExtendedInfo() const {
    return static_cast<const PluginExtendedInfoStruct*>(
        pointerOrNull(call(FF_GET_EXTENDED_INFO, FFUInt32(0))));
}

FFResult PluginLibrary::initialise() const {
    return call(FF_INITIALISE_V2, FFUInt32(0)).UIntValue;
}

FFResult PluginLibrary::deinitialise() const {
    return call(FF_DEINITIALISE, FFUInt32(0)).UIntValue;
}

FFUInt32 PluginLibrary::caps(FFUInt32 capability) const {
    return call(FF_GET_PLUGIN_CAPS, capability).UIntValue;
}

FFResult PluginLibrary::enableCap(FFInstanceID instance, FFUInt32 capability) const {
    return call(FF_ENABLE_PLUGIN_CAP, capability, instance).UIntValue;
}

FFUInt32 PluginLibrary::numParameters() const {
    // May answer FF_FAIL itself; HostSession::readParams treats that as the plugin giving no
    // count.
    return call(FF_GET_NUM_PARAMETERS, FFUInt32(0)).UIntValue;
}

const char* PluginLibrary::parameterName(FFUInt32 index) const {
    return textOrNull(call(FF_GET_PARAMETER_NAME, index));
}

FFUInt32 PluginLibrary::parameterType(FFUInt32 index) const {
    return call(FF_GET_PARAMETER_TYPE, index).UIntValue;
}

FFUInt32 PluginLibrary::usage(FFUInt32 index) const {
    return call(FF_GET_PARAMETER_USAGE, index).UIntValue;
}

// The answer's bits are read as a float; text and file parameters need defaultText, which sends
// the same code.
float PluginLibrary::defaultFloat(FFUInt32 index) const {
    return ffglMixedToFloat(call(FF_GET_PARAMETER_DEFAULT, index));
}

const char* PluginLibrary::defaultText(FFUInt32 index) const {
    return textOrNull(call(FF_GET_PARAMETER_DEFAULT, index));
}

FFResult PluginLibrary::range(FFUInt32 index, RangeStruct& out) const {
    // The range is zeroed first and copied out whatever the result, so callers that keep a default
    // must copy it only on FF_SUCCESS.
    GetRangeStruct query{index, {0.0f, 0.0f}};
    const FFResult r = call(FF_GET_RANGE, &query).UIntValue;
    out = query.range;
    return r;
}

FFResult PluginLibrary::group(FFUInt32 index, char* buffer, FFUInt32 maxToWrite) const {
    // The plugin writes into the caller's buffer through the record; room for a terminator is the
    // caller's to leave, as readParams does by zeroing 256 bytes and passing 255.
    GetStringStruct query{index, {buffer, maxToWrite}};
    return call(FF_GET_PARAM_GROUP, &query).UIntValue;
}

FFResult PluginLibrary::displayName(FFInstanceID instance, FFUInt32 index, char* buffer,
                                    FFUInt32 maxToWrite) const {
    GetStringStruct query{index, {buffer, maxToWrite}};
    return call(FF_GET_PARAM_DISPLAY_NAME, &query, instance).UIntValue;
}

FFUInt32 PluginLibrary::visibility(FFInstanceID instance, FFUInt32 index) const {
    return call(FF_GET_PRAMETER_VISIBILITY, index, instance).UIntValue;
}

FFUInt32 PluginLibrary::numFileExtensions(FFUInt32 index) const {
    return call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, index).UIntValue;
}

const char* PluginLibrary::fileExtension(FFUInt32 index, FFUInt32 extension) const {
    // Extension and element queries travel as records holding the parameter index and the item's
    // index.
    GetFileParameterExtensionStruct query{index, extension};
    return textOrNull(call(FF_GET_FILE_PARAMETER_EXTENSION, &query));
}

FFUInt32 PluginLibrary::numElements(FFInstanceID instance, FFUInt32 index) const {
    return call(FF_GET_NUM_PARAMETER_ELEMENTS, index, instance).UIntValue;
}

const char* PluginLibrary::elementName(FFInstanceID instance, FFUInt32 index, FFUInt32 element) const {
    GetParameterElementNameStruct query{index, element};
    return textOrNull(call(FF_GET_PARAMETER_ELEMENT_NAME, &query, instance));
}

float PluginLibrary::elementValue(FFInstanceID instance, FFUInt32 index, FFUInt32 element) const {
    GetParameterElementValueStruct query{index, element};
    return ffglMixedToFloat(call(FF_GET_PARAMETER_ELEMENT_VALUE, &query, instance));
}

FFResult PluginLibrary::setElement(FFInstanceID instance, FFUInt32 index, FFUInt32 element,
                                   float value) const {
    SetParameterElementValueStruct query{index, element, ffglFloatToMixed(value)};
    return call(FF_SET_PARAMETER_ELEMENT_VALUE, &query, instance).UIntValue;
}

FFResult PluginLibrary::setFloat(FFInstanceID instance, FFUInt32 index, float value) const {
    // setFloat and setText send the same code and record; only the packing of the value differs,
    // as float bits or as a pointer to the string.
    SetParameterStruct query{index, ffglFloatToMixed(value)};
    return call(FF_SET_PARAMETER, &query, instance).UIntValue;
}

float PluginLibrary::getFloat(FFInstanceID instance, FFUInt32 index) const {
    // getFloat and getText also share one code; which reading fits depends on isTextType for the
    // parameter.
    return ffglMixedToFloat(call(FF_GET_PARAMETER, index, instance));
}

FFResult PluginLibrary::setText(FFInstanceID instance, FFUInt32 index, const char* value) const {
    SetParameterStruct query{index, mixedPointer(value)};
    return call(FF_SET_PARAMETER, &query, instance).UIntValue;
}

const char* PluginLibrary::getText(FFInstanceID instance, FFUInt32 index) const {
    return textOrNull(call(FF_GET_PARAMETER, index, instance));
}

const char* PluginLibrary::display(FFInstanceID instance, FFUInt32 index) const {
    return textOrNull(call(FF_GET_PARAMETER_DISPLAY, index, instance));
}

FFResult PluginLibrary::events(FFInstanceID instance, GetParamEventsStruct* query) const {
    return call(FF_GET_PARAMETER_EVENTS, query, instance).UIntValue;
}

FFInstanceID PluginLibrary::instantiate(const FFGLViewportStruct& viewport) const {
    // The plugin answers the new instance's ID as a pointer; FF_FAIL becomes null, and const is
    // dropped to fit FFInstanceID.
    return const_cast<void*>(pointerOrNull(call(FF_INSTANTIATE_GL, &viewport)));
}

FFResult PluginLibrary::deinstantiate(FFInstanceID instance) const {
    // Instance calls carry the instance in the third argument; codes that take no input send 0.
    return call(FF_DEINSTANTIATE_GL, FFUInt32(0), instance).UIntValue;
}

FFResult PluginLibrary::processFrame(FFInstanceID instance, ProcessOpenGLStruct* frame) const {
    return call(FF_PROCESS_OPENGL, frame, instance).UIntValue;
}

FFUInt32 PluginLibrary::inputStatus(FFInstanceID instance, FFUInt32 index) const {
    return call(FF_GET_INPUT_STATUS, index, instance).UIntValue;
}

FFResult PluginLibrary::setTime(FFInstanceID instance, const double* time) const {
    return call(FF_SET_TIME, time, instance).UIntValue;
}

FFResult PluginLibrary::setBeatInfo(FFInstanceID instance, float bpm, float barPhase) const {
    // Beat and host records live on this stack frame only until call() returns.
    SetBeatinfoStruct info{bpm, barPhase};
    return call(FF_SET_BEATINFO, &info, instance).UIntValue;
}

FFResult PluginLibrary::setHostInfo(FFInstanceID instance, const char* name, const char* version) const {
    SetHostinfoStruct info{name, version};
    return call(FF_SET_HOSTINFO, &info, instance).UIntValue;
}

FFResult PluginLibrary::setSampleRate(FFInstanceID instance, FFUInt32 sampleRate) const {
    return call(FF_SET_SAMPLERATE, sampleRate, instance).UIntValue;
}

FFResult PluginLibrary::resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const {
    return call(FF_RESIZE, &viewport, instance).UIntValue;
}

FFResult PluginLibrary::connect(FFInstanceID instance) const {
    return call(FF_CONNECT, FFUInt32(0), instance).UIntValue;
}

FFResult PluginLibrary::disconnect(FFInstanceID instance) const {
    return call(FF_DISCONNECT, FFUInt32(0), instance).UIntValue;
}

}  // namespace ffglhost
