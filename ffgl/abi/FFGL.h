// The FFGL 2.x binary interface as hosts speak it: basic types, result values, function codes and
// the records that travel through plugMain. Both sides use this header: the plugin's entry layer and
// the headless host. Layouts are fixed by the hosts' ABI, so every record is checked against its
// measured 64-bit size and field offsets below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Fixed-width integers, so every record keeps the same layout whatever the compiler's own int and
// long sizes are.
typedef uint32_t FFUInt32;
typedef uint16_t FFUInt16;
typedef uint64_t FFUInt64;
typedef uint32_t FFResult;
// An opaque handle passed as plugMain's third argument; being a pointer, it takes 8 bytes on
// 64-bit builds.
typedef void* FFInstanceID;

// Must stay a plain union: a constructor or a default member initialiser makes MSVC x64 return it
// through a hidden pointer, which shifts every argument a host passes.
typedef union FFMixed {
    // Both members start at offset 0. Writing only UIntValue leaves the other 4 bytes of the
    // 8-byte union as they were, which is why the helpers below clear PointerValue first.
    FFUInt32 UIntValue;
    void* PointerValue;
} FFMixed;

// Several names share a number: FF_SUCCESS, FF_FALSE and FF_UNSUPPORTED are all 0, and FF_TRUE and
// FF_SUPPORTED are both 1. A reader must know which kind of answer a code returns. FF_FAIL is all
// 32 bits set.
enum : FFUInt32 {
    FF_SUCCESS = 0,
    FF_FAIL = 0xFFFFFFFFu,
    FF_TRUE = 1,
    FF_FALSE = 0,
    FF_SUPPORTED = 1,
    FF_UNSUPPORTED = 0,
};

// Function codes. The gaps are retired FreeFrame 1.x codes or unassigned; they all answer FF_FAIL.
enum : FFUInt32 {
    FF_GET_INFO = 0,
    FF_DEINITIALISE = 2,
    FF_GET_NUM_PARAMETERS = 4,
    FF_GET_PARAMETER_NAME = 5,
    FF_GET_PARAMETER_DEFAULT = 6,
    FF_GET_PARAMETER_DISPLAY = 7,
    FF_SET_PARAMETER = 8,
    FF_GET_PARAMETER = 9,
    FF_GET_PLUGIN_CAPS = 10,
    FF_GET_EXTENDED_INFO = 13,
    FF_GET_PARAMETER_TYPE = 15,
    FF_GET_INPUT_STATUS = 16,
    // Codes 17 to 19 are the calls that run with the host's GL context current; GlCallObserver's
    // hooks wrap them.
    FF_PROCESS_OPENGL = 17,
    FF_INSTANTIATE_GL = 18,
    FF_DEINSTANTIATE_GL = 19,
    FF_SET_TIME = 20,
    FF_CONNECT = 21,
    FF_DISCONNECT = 22,
    FF_RESIZE = 23,
    FF_GET_NUM_PARAMETER_ELEMENTS = 31,
    FF_GET_PARAMETER_USAGE = 32,
    FF_GET_PLUGIN_SHORT_NAME = 33,
    FF_INITIALISE_V2 = 34,
    FF_GET_PARAMETER_ELEMENT_NAME = 35,
    FF_GET_PARAMETER_ELEMENT_VALUE = 36,
    FF_SET_PARAMETER_ELEMENT_VALUE = 37,
    FF_SET_BEATINFO = 38,
    FF_SET_HOSTINFO = 39,
    FF_SET_SAMPLERATE = 40,
    FF_GET_RANGE = 41,
    FF_GET_THUMBNAIL = 42,
    FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
    FF_GET_FILE_PARAMETER_EXTENSION = 44,
    FF_GET_PRAMETER_VISIBILITY = 45,
    FF_GET_PARAMETER_EVENTS = 46,
    FF_GET_NUM_ELEMENT_SEPARATORS = 47,
    FF_GET_SEPARATOR_ELEMENT_INDEX = 48,
    FF_ENABLE_PLUGIN_CAP = 49,
    FF_GET_PARAM_GROUP = 50,
    FF_GET_PARAM_DISPLAY_NAME = 51,
};

// Capabilities (code 10).
enum : FFUInt32 {
    // Asked with FF_GET_PLUGIN_CAPS. The two input-frame codes answer a count of frames rather
    // than FF_SUPPORTED.
    FF_CAP_SET_TIME = 5,
    FF_CAP_MINIMUM_INPUT_FRAMES = 10,
    FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
    FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

// Parameter types (code 15).
enum : FFUInt32 {
    // Red, green and blue are 2, 3 and 4, and hue, saturation, brightness and alpha are 200 to
    // 203. colourGroupAt finds a colour's later parts as type + 1 and type + 2, so these numbers
    // must stay consecutive.
    FF_TYPE_BOOLEAN = 0,
    FF_TYPE_EVENT = 1,
    FF_TYPE_RED = 2,
    FF_TYPE_GREEN = 3,
    FF_TYPE_BLUE = 4,
    FF_TYPE_XPOS = 5,
    FF_TYPE_YPOS = 6,
    FF_TYPE_STANDARD = 10,
    FF_TYPE_OPTION = 11,
    FF_TYPE_BUFFER = 12,
    FF_TYPE_INTEGER = 13,
    FF_TYPE_FILE = 14,
    FF_TYPE_TEXT = 100,
    FF_TYPE_HUE = 200,
    FF_TYPE_SATURATION = 201,
    FF_TYPE_BRIGHTNESS = 202,
    FF_TYPE_ALPHA = 203,
};

enum : FFUInt32 {
    FF_USAGE_STANDARD = 0,
    FF_USAGE_FFT = 1,
};

enum : FFUInt32 {
    // The value a plugin reports in PluginInfoStruct.PluginType.
    FF_EFFECT = 0,
    FF_SOURCE = 1,
    FF_MIXER = 2,
};

enum : FFUInt32 {
    FF_INPUT_NOTINUSE = 0,
    FF_INPUT_INUSE = 1,
};

// 4 + 4 + 4 + 16 + 4 bytes with no padding, since every field is 4-aligned: 32 in all. Read the
// two character fields with fixedText, because neither is terminated when full.
struct PluginInfoStruct {
    FFUInt32 APIMajorVersion;
    FFUInt32 APIMinorVersion;
    char PluginUniqueID[4];  // not terminated
    char PluginName[16];     // not terminated when 16 characters long
    FFUInt32 PluginType;
};

// Two 4-byte versions fill offsets 0 to 7, and the pointers sit at 8 and 16. The size at 24 is
// followed by 4 bytes of padding, so the last pointer lands on 32, for 40 in all.
struct PluginExtendedInfoStruct {
    FFUInt32 PluginMajorVersion;
    FFUInt32 PluginMinorVersion;
    const char* Description;
    const char* About;
    FFUInt32 FreeFrameExtendedDataSize;
    const void* FreeFrameExtendedDataBlock;
};

// FFMixed is 8-aligned, so 4 bytes of padding follow the number, the value sits at 8, and the
// record is 16.
struct SetParameterStruct {
    FFUInt32 ParameterNumber;
    FFMixed NewParameterValue;
};

// The two numbers fill the first 8 bytes exactly, so no padding comes before the value.
struct SetParameterElementValueStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
    FFMixed NewParameterValue;
};

struct GetParameterElementNameStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
};

struct GetParameterElementValueStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
};

struct GetSeparatorElementIndexStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 SeparatorIndex;
};

struct GetFileParameterExtensionStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ExtensionNumber;
};

struct RangeStruct {
    float min;
    float max;
};

// Floats are only 4-aligned, so range follows the number directly at offset 4, for 12 bytes in
// all.
struct GetRangeStruct {
    FFUInt32 parameterNumber;
    RangeStruct range;
};

struct SetBeatinfoStruct {
    float bpm;
    float barPhase;
};

struct SetHostinfoStruct {
    const char* name;
    const char* version;
};

// A pointer at 0, the count at 8, then 4 bytes of tail padding to keep 8-byte alignment: 16 in
// all.
struct StringBufferStruct {
    char* address;
    FFUInt32 maxToWrite;  // characters, without a terminator; none is written
};

// The number at 0 and 4 bytes of padding come before the 8-aligned buffer record at 8, for 24 in
// all.
struct GetStringStruct {
    FFUInt32 parameterNumber;
    StringBufferStruct stringBuffer;
};

struct GetThumbnailStruct {
    FFUInt32 width;
    FFUInt32 height;
    void* rgbaPixelBuffer;
};

struct FFGLViewportStruct {
    FFUInt32 x;
    FFUInt32 y;
    FFUInt32 width;
    FFUInt32 height;
};

// Five 4-byte fields and no pointer, so 20 bytes with 4-byte alignment. Width and Height are the
// picture; the hardware sizes are the allocated texture, which may be larger. Handle is the GL
// texture name.
struct FFGLTextureStruct {
    FFUInt32 Width;
    FFUInt32 Height;
    FFUInt32 HardwareWidth;
    FFUInt32 HardwareHeight;
    FFUInt32 Handle;
};

// inputTextures points to numInputTextures texture pointers. The count at 0 is padded to 8 for the
// pointer, HostFBO sits at 16, and 4 bytes of tail padding round the record up to 24.
struct ProcessOpenGLStruct {
    FFUInt32 numInputTextures;
    FFGLTextureStruct** inputTextures;
    FFUInt32 HostFBO;
};

// The 64-bit flags force 8-byte alignment, so the number is padded and the flags sit at 8: 16
// bytes in all.
struct ParamEventStruct {
    FFUInt32 ParameterNumber;
    FFUInt64 eventFlags;
};

// A count at 0, then after padding the pointer to the events at 8.
struct GetParamEventsStruct {
    FFUInt32 numEvents;
    ParamEventStruct* events;
};

// Hosts declare both entries __stdcall on Windows; x64 ignores it, 32-bit builds would not.
#if defined(_WIN32)
#define FFGL_CALL __stdcall
#else
#define FFGL_CALL
#endif

// The host's log function takes a non-const text, although it must not change it.
typedef void(FFGL_CALL* FFGLLogFunction)(char* message);

// Every call of the interface goes through this one entry. Depending on the code, the FFMixed
// going in and coming out carries a number, a float's bits or a record pointer.
typedef FFMixed(FFGL_CALL* FF_Main_FuncPtr)(FFUInt32 functionCode, FFMixed inputValue,
                                            FFInstanceID instanceID);
typedef void(FFGL_CALL* FF_SetLogCallback_FuncPtr)(FFGLLogFunction logFunction);

// A float travels as its IEEE-754 bits in the low 32 bits; the upper half is zeroed on the way out and
// ignored on the way in.
inline FFMixed ffglFloatToMixed(float value) {
    FFMixed m;
    // Clears all 8 bytes first, so that writing only 4 leaves the upper half zero.
    m.PointerValue = nullptr;
    // memcpy copies the bits without an aliasing cast; for example, 1.0f gives UIntValue
    // 0x3F800000.
    std::memcpy(&m.UIntValue, &value, sizeof value);
    return m;
}

inline float ffglMixedToFloat(FFMixed m) {
    float value;
    // Reads only the low 4 bytes, so whatever the host left in the upper half has no effect.
    std::memcpy(&value, &m.UIntValue, sizeof value);
    return value;
}

inline FFMixed ffglUIntToMixed(FFUInt32 value) {
    FFMixed m;
    // Cleared first for the same reason as in ffglFloatToMixed.
    m.PointerValue = nullptr;
    m.UIntValue = value;
    return m;
}

inline FFMixed ffglPointerToMixed(const void* pointer) {
    FFMixed m;
    // The union holds no const pointer. Writing through this one would be undefined if the object
    // it points to is const.
    m.PointerValue = const_cast<void*>(pointer);
    return m;
}

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// These checks are compiled only where pointers are 64 bits, the layout the sizes below were
// measured on.
#define FFGL_ABI_CHECK(type, size) static_assert(sizeof(type) == (size), #type " size")
#define FFGL_ABI_OFFSET(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " offset")

FFGL_ABI_CHECK(FFMixed, 8);
// An alignment of 8 is what puts padding before every FFMixed that follows a 4-byte field.
static_assert(alignof(FFMixed) == 8, "FFMixed alignment");
FFGL_ABI_CHECK(PluginInfoStruct, 32);
FFGL_ABI_OFFSET(PluginInfoStruct, APIMinorVersion, 4);
FFGL_ABI_OFFSET(PluginInfoStruct, PluginUniqueID, 8);
FFGL_ABI_OFFSET(PluginInfoStruct, PluginName, 12);
FFGL_ABI_OFFSET(PluginInfoStruct, PluginType, 28);
FFGL_ABI_CHECK(PluginExtendedInfoStruct, 40);
FFGL_ABI_OFFSET(PluginExtendedInfoStruct, PluginMinorVersion, 4);
FFGL_ABI_OFFSET(PluginExtendedInfoStruct, Description, 8);
FFGL_ABI_OFFSET(PluginExtendedInfoStruct, About, 16);
FFGL_ABI_OFFSET(PluginExtendedInfoStruct, FreeFrameExtendedDataSize, 24);
FFGL_ABI_OFFSET(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock, 32);
FFGL_ABI_CHECK(SetParameterStruct, 16);
FFGL_ABI_OFFSET(SetParameterStruct, NewParameterValue, 8);
FFGL_ABI_CHECK(SetParameterElementValueStruct, 16);
FFGL_ABI_OFFSET(SetParameterElementValueStruct, ElementNumber, 4);
FFGL_ABI_OFFSET(SetParameterElementValueStruct, NewParameterValue, 8);
FFGL_ABI_CHECK(GetParameterElementNameStruct, 8);
FFGL_ABI_OFFSET(GetParameterElementNameStruct, ElementNumber, 4);
FFGL_ABI_CHECK(GetParameterElementValueStruct, 8);
FFGL_ABI_OFFSET(GetParameterElementValueStruct, ElementNumber, 4);
FFGL_ABI_CHECK(GetSeparatorElementIndexStruct, 8);
FFGL_ABI_OFFSET(GetSeparatorElementIndexStruct, SeparatorIndex, 4);
FFGL_ABI_CHECK(GetFileParameterExtensionStruct, 8);
FFGL_ABI_OFFSET(GetFileParameterExtensionStruct, ExtensionNumber, 4);
FFGL_ABI_CHECK(RangeStruct, 8);
FFGL_ABI_OFFSET(RangeStruct, max, 4);
FFGL_ABI_CHECK(GetRangeStruct, 12);
FFGL_ABI_OFFSET(GetRangeStruct, range, 4);
FFGL_ABI_CHECK(SetBeatinfoStruct, 8);
FFGL_ABI_OFFSET(SetBeatinfoStruct, barPhase, 4);
FFGL_ABI_CHECK(SetHostinfoStruct, 16);
FFGL_ABI_OFFSET(SetHostinfoStruct, version, 8);
FFGL_ABI_CHECK(StringBufferStruct, 16);
FFGL_ABI_OFFSET(StringBufferStruct, maxToWrite, 8);
FFGL_ABI_CHECK(GetStringStruct, 24);
FFGL_ABI_OFFSET(GetStringStruct, stringBuffer, 8);
FFGL_ABI_CHECK(GetThumbnailStruct, 16);
FFGL_ABI_OFFSET(GetThumbnailStruct, height, 4);
FFGL_ABI_OFFSET(GetThumbnailStruct, rgbaPixelBuffer, 8);
FFGL_ABI_CHECK(FFGLViewportStruct, 16);
FFGL_ABI_OFFSET(FFGLViewportStruct, y, 4);
FFGL_ABI_OFFSET(FFGLViewportStruct, width, 8);
FFGL_ABI_OFFSET(FFGLViewportStruct, height, 12);
FFGL_ABI_CHECK(FFGLTextureStruct, 20);
FFGL_ABI_OFFSET(FFGLTextureStruct, Height, 4);
FFGL_ABI_OFFSET(FFGLTextureStruct, HardwareWidth, 8);
FFGL_ABI_OFFSET(FFGLTextureStruct, HardwareHeight, 12);
FFGL_ABI_OFFSET(FFGLTextureStruct, Handle, 16);
FFGL_ABI_CHECK(ProcessOpenGLStruct, 24);
FFGL_ABI_OFFSET(ProcessOpenGLStruct, inputTextures, 8);
FFGL_ABI_OFFSET(ProcessOpenGLStruct, HostFBO, 16);
FFGL_ABI_CHECK(ParamEventStruct, 16);
FFGL_ABI_OFFSET(ParamEventStruct, eventFlags, 8);
FFGL_ABI_CHECK(GetParamEventsStruct, 16);
FFGL_ABI_OFFSET(GetParamEventsStruct, events, 8);

#undef FFGL_ABI_CHECK
#undef FFGL_ABI_OFFSET
#endif
