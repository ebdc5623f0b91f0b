// Every input is a short session of a host: a sequence of plugMain calls with up to three live
// instances. The harness owns every record it passes, so pointers are always valid (or null where
// the code allows null); what varies is the code, the instance, indices, element numbers, values,
// sizes, texture and framebuffer names, viewports and texts. After every call no GL error may be left,
// instance codes without an instance and unknown codes must fail, texts handed out must be readable,
// and a frame into the host's framebuffer must leave the promised GL state. The session ends by
// de-instantiating whatever is still alive, as a host closing its composition does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ByteReader.h"
#include "FfglExport.h"
#include "FuzzHost.h"

namespace fuzz {
namespace {

constexpr int Slots = 3;
// Bounds the work per input: every new instance compiles its programs on its first frame.
constexpr int MaxCalls = 48;
constexpr int MaxFrames = 12;
// The first codes are taken from the operation byte itself; above it any 32-bit code is read.
constexpr uint8_t DirectCodes = 64;

struct Session {
    FFInstanceID slots[Slots] = {};
    int frames = 0;
};

FFMixed mixedPointer(const void* p) {
    return ffglPointerToMixed(p);
}

FFMixed mixedNumber(uint32_t n) {
    return ffglUIntToMixed(n);
}

// Any 64 bits, as a host with a stale or foreign value in the union would pass them.
FFMixed mixedBits(uint64_t bits) {
    FFMixed m;
    m.PointerValue = reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
    return m;
}

// Pointer answers fail as null or as FF_FAIL widened to a pointer; no object can sit at either.
const char* textOf(FFMixed answer) {
    const uintptr_t bits = reinterpret_cast<uintptr_t>(answer.PointerValue);
    return bits == 0 || bits == FF_FAIL ? nullptr : static_cast<const char*>(answer.PointerValue);
}

bool needsInstance(FFUInt32 code) {
    switch (code) {
        case FF_GET_PARAMETER_DISPLAY:
        case FF_SET_PARAMETER:
        case FF_GET_PARAMETER:
        case FF_GET_INPUT_STATUS:
        case FF_PROCESS_OPENGL:
        case FF_DEINSTANTIATE_GL:
        case FF_SET_TIME:
        case FF_CONNECT:
        case FF_DISCONNECT:
        case FF_RESIZE:
        case FF_SET_PARAMETER_ELEMENT_VALUE:
        case FF_SET_BEATINFO:
        case FF_SET_HOSTINFO:
        case FF_SET_SAMPLERATE:
        case FF_GET_PARAMETER_EVENTS:
        case FF_GET_PARAM_DISPLAY_NAME:
            return true;
        default:
            return false;
    }
}

bool knownCode(FFUInt32 code) {
    switch (code) {
        case 1:
        case 3:
        case 11:
        case 12:
        case 14:
            return false;
        default:
            return code <= FF_GET_PARAM_DISPLAY_NAME && (code < 24 || code > 30);
    }
}

// Every parameter the plugin declares is a text one when the prototype says so; the host then sends
// a pointer, otherwise the bits of a float.
bool isTextParameter(FFUInt32 index) {
    const FFUInt32 type = plugMain(FF_GET_PARAMETER_TYPE, mixedNumber(index), nullptr).UIntValue;
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

FFMixed frame(ByteReader& in, FFInstanceID id, Session& session) {
    const int32_t width = in.u8() % (TargetSize + 1);
    const int32_t height = in.u8() % (TargetSize + 1);
    const int32_t x = in.u8() % 8;
    const int32_t y = in.u8() % 8;
    const uint8_t shape = in.u8();

    FFGLTextureStruct texture{};
    texture.Width = in.number();
    texture.Height = in.number();
    texture.HardwareWidth = in.number();
    texture.HardwareHeight = in.number();
    const uint8_t handle = in.u8() % 6;
    texture.Handle = handle == 0 ? 0 : handle <= InputCount ? inputTexture(handle - 1) : in.u32();

    FFGLTextureStruct* textures[2] = {(shape & 0x04) != 0 ? nullptr : &texture, &texture};
    ProcessOpenGLStruct record{};
    // Never more than the array holds: a count beyond it would be the harness's own overrun.
    record.numInputTextures = (shape >> 3) % 3;
    record.inputTextures = (shape & 0x02) != 0 ? nullptr : textures;
    // Mostly the framebuffer the host bound; sometimes the default one or a name that is no framebuffer.
    const uint8_t fbo = in.u8() & 0x03;
    const bool ownTarget = fbo < 2;
    record.HostFBO = ownTarget ? targetFramebuffer() : fbo == 2 ? 0 : in.u32();

    const ffglhost::HostGlState before = bindTarget(x, y, width, height);
    const FFMixed answer =
        plugMain(FF_PROCESS_OPENGL, mixedPointer((shape & 0x01) != 0 ? nullptr : &record), id);
    ++session.frames;
    if (answer.UIntValue != FF_SUCCESS && answer.UIntValue != FF_FAIL) {
        fault(FF_PROCESS_OPENGL, "answered neither success nor failure");
    }
    if (id != nullptr && ownTarget) expectPromisedState(FF_PROCESS_OPENGL, before);
    return answer;
}

FFMixed instantiate(ByteReader& in, Session& session) {
    FFGLViewportStruct viewport{in.number(), in.number(), in.number(), in.number()};
    const bool nullRecord = (in.u8() & 0x07) == 0;
    const FFMixed answer =
        plugMain(FF_INSTANTIATE_GL, mixedPointer(nullRecord ? nullptr : &viewport), nullptr);
    if (textOf(answer) == nullptr) return answer;
    if (nullRecord) fault(FF_INSTANTIATE_GL, "instantiated without a viewport record");
    for (FFInstanceID& slot : session.slots) {
        if (slot == nullptr) {
            slot = answer.PointerValue;
            return answer;
        }
    }
    // No room for a fourth instance: it goes at once, before any frame.
    plugMain(FF_DEINSTANTIATE_GL, mixedNumber(0), answer.PointerValue);
    return answer;
}

FFMixed deinstantiate(FFInstanceID id, Session& session) {
    const FFMixed answer = plugMain(FF_DEINSTANTIATE_GL, mixedNumber(0), id);
    for (FFInstanceID& slot : session.slots) {
        if (slot == id) slot = nullptr;
    }
    return answer;
}

void call(ByteReader& in, Session& session) {
    const uint8_t op = in.u8();
    const FFUInt32 code = op < DirectCodes ? op : in.u32();
    const uint8_t who = in.u8() % (Slots + 1);
    const FFInstanceID id = who == 0 ? nullptr : session.slots[who - 1];
    // Records are null for one value in eight of this byte.
    const bool nullRecord = (in.u8() & 0x07) == 0;

    FFMixed answer{};
    switch (code) {
        case FF_PROCESS_OPENGL:
            if (session.frames >= MaxFrames) return;
            answer = frame(in, id, session);
            break;
        case FF_INSTANTIATE_GL:
            answer = instantiate(in, session);
            break;
        case FF_DEINSTANTIATE_GL:
            answer = deinstantiate(id, session);
            break;
        case FF_SET_PARAMETER: {
            SetParameterStruct record{};
            record.ParameterNumber = in.number();
            const std::string text = in.text();
            if (isTextParameter(record.ParameterNumber)) {
                record.NewParameterValue = mixedPointer((in.u8() & 0x03) == 0 ? nullptr : text.c_str());
            } else {
                record.NewParameterValue = ffglFloatToMixed(in.value());
            }
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_SET_PARAMETER_ELEMENT_VALUE: {
            // Runs of elements, as hosts send a spectrum one bin after another.
            SetParameterElementValueStruct record{in.number(), in.number(), {}};
            const uint32_t run = 1 + in.u8() % 32;
            for (uint32_t i = 0; i < run; ++i) {
                record.NewParameterValue = ffglFloatToMixed(in.value());
                answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
                ++record.ElementNumber;
            }
            break;
        }
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_PARAMETER_ELEMENT_VALUE:
        case FF_GET_SEPARATOR_ELEMENT_INDEX:
        case FF_GET_FILE_PARAMETER_EXTENSION: {
            // These four records are alike: two 32-bit numbers.
            GetParameterElementNameStruct record{in.number(), in.number()};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            if (code != FF_GET_PARAMETER_ELEMENT_VALUE && code != FF_GET_SEPARATOR_ELEMENT_INDEX) {
                touchText(textOf(answer));
            }
            break;
        }
        case FF_SET_TIME: {
            double time = 0.0;
            const uint64_t bits = in.u64();
            std::memcpy(&time, &bits, sizeof time);
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &time), id);
            break;
        }
        case FF_RESIZE: {
            FFGLViewportStruct viewport{in.number(), in.number(), in.number(), in.number()};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &viewport), id);
            break;
        }
        case FF_SET_BEATINFO: {
            SetBeatinfoStruct record{in.value() * 400.0f, in.value()};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_SET_HOSTINFO: {
            const std::string name = in.text();
            const std::string version = in.text();
            const uint8_t which = in.u8();
            SetHostinfoStruct record{(which & 1) != 0 ? nullptr : name.c_str(),
                                     (which & 2) != 0 ? nullptr : version.c_str()};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_GET_RANGE: {
            GetRangeStruct record{in.number(), {}};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_GET_THUMBNAIL: {
            GetThumbnailStruct record{in.number(), in.number(), nullptr};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_GET_PARAMETER_EVENTS: {
            ParamEventStruct events[4] = {};
            GetParamEventsStruct record{in.u8() % 5u, (in.u8() & 1) != 0 ? nullptr : events};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_GET_PARAM_GROUP:
        case FF_GET_PARAM_DISPLAY_NAME: {
            char buffer[64] = {};
            GetStringStruct record{in.number(), {(in.u8() & 0x07) == 0 ? nullptr : buffer, in.u8() % 64u}};
            answer = plugMain(code, mixedPointer(nullRecord ? nullptr : &record), id);
            break;
        }
        case FF_GET_INFO: {
            answer = plugMain(code, mixedNumber(in.u32()), id);
            PluginInfoStruct copy;
            if (answer.PointerValue != nullptr) std::memcpy(&copy, answer.PointerValue, sizeof copy);
            break;
        }
        case FF_GET_EXTENDED_INFO: {
            answer = plugMain(code, mixedNumber(in.u32()), id);
            if (const auto* info = static_cast<const PluginExtendedInfoStruct*>(answer.PointerValue)) {
                touchText(info->Description);
                touchText(info->About);
            }
            break;
        }
        case FF_GET_PARAMETER_NAME:
        case FF_GET_PARAMETER_DISPLAY: {
            answer = plugMain(code, mixedNumber(in.number()), id);
            touchText(textOf(answer));
            break;
        }
        case FF_GET_PARAMETER:
        case FF_GET_PARAMETER_DEFAULT: {
            const FFUInt32 index = in.number();
            answer = plugMain(code, mixedNumber(index), id);
            if (isTextParameter(index)) touchText(textOf(answer));
            break;
        }
        default:
            // Codes whose input is a number, and codes the entry does not know: for these any value,
            // pointer-sized included, must be harmless.
            answer = plugMain(code, knownCode(code) ? mixedNumber(in.number()) : mixedBits(in.u64()), id);
            break;
    }
    expectNoGlError(code);
    if (!knownCode(code) || (id == nullptr && needsInstance(code))) expectFailure(code, answer);
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader in(data, size);
    fuzz::Session session;
    for (int calls = 0; calls < fuzz::MaxCalls && !in.empty(); ++calls) {
        fuzz::call(in, session);
    }
    for (FFInstanceID& slot : session.slots) {
        if (slot != nullptr) fuzz::deinstantiate(slot, session);
    }
    fuzz::expectNoGlError(FF_DEINSTANTIATE_GL);
    return 0;
}
