// The host's single entry: every function code arrives here. Plugin-level queries are answered from
// the registration record and a process-wide prototype instance that never gets a GL context; the
// rest goes to the instance the host names. Every pointer and index is checked, and no exception
// reaches the host.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "CFFGLPlugin.h"
#include "CFFGLPluginInfo.h"
#include "FfglExport.h"

namespace {

// Hosts may ask their first queries from several threads at once: the prototype is made under the
// lock, once, and read without it afterwards.
std::mutex prototypeLock;
// Owns the prototype. initialise publishes it with a release store and readers load it with
// acquire, so a thread that sees the pointer also sees the constructed object.
std::atomic<CFFGLPlugin*> prototype{nullptr};

FFMixed result(FFResult code) {
    return ffglUIntToMixed(code);
}

// FF_FAIL with the upper half zero: also the failure value of pointer answers that hosts compare
// with FF_FAIL (instantiate, display).
FFMixed fail() {
    return ffglUIntToMixed(FF_FAIL);
}

FFMixed pointer(const void* p) {
    return ffglPointerToMixed(p);
}

// The id must be a pointer returned by instantiate and not yet deinstantiated. It is cast back
// without any check, so callers here test it for null first.
CFFGLPlugin* instanceOf(FFInstanceID id) {
    return static_cast<CFFGLPlugin*>(id);
}

// Without a registered record nothing can be built, and every prototype query fails.
FFResult initialise() {
    const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
    if (info == nullptr) {
        return FF_FAIL;
    }
    // Fast path: once the prototype exists, repeated calls succeed without taking the lock.
    if (prototype.load(std::memory_order_acquire) != nullptr) {
        return FF_SUCCESS;
    }
    const std::lock_guard<std::mutex> lock(prototypeLock);
    // Checked again under the lock because another thread may have built the prototype between the
    // first load and taking the lock; the mutex orders this load, so relaxed suffices.
    if (prototype.load(std::memory_order_relaxed) != nullptr) {
        return FF_SUCCESS;
    }
    // The library hook runs before the factory and only while no prototype exists. If it fails,
    // nothing is created and the call fails.
    if (info->GetInitialiseHook() != nullptr && info->GetInitialiseHook()() != FF_SUCCESS) {
        return FF_FAIL;
    }
    CFFGLPlugin* made = nullptr;
    const FFResult r = info->GetFactoryMethod()(&made);
    // Ownership is taken before the result is checked, so an object returned alongside a failure
    // code is still deleted.
    std::unique_ptr<CFFGLPlugin> owned(made);
    if (r != FF_SUCCESS || owned == nullptr) {
        return FF_FAIL;
    }
    prototype.store(owned.release(), std::memory_order_release);
    return FF_SUCCESS;
}

FFResult deinitialise() {
    const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
    if (info == nullptr) {
        return FF_FAIL;
    }
    const std::lock_guard<std::mutex> lock(prototypeLock);
    // The prototype is swapped out and deleted under the lock. Any later prototype query recreates
    // it through ensurePrototype, which runs the initialise hook again.
    delete prototype.exchange(nullptr, std::memory_order_acq_rel);
    if (info->GetDeinitialiseHook() != nullptr) {
        // The hook's result is ignored, and the call still succeeds.
        info->GetDeinitialiseHook()();
    }
    return FF_SUCCESS;
}

// The prototype, created on demand; null when it cannot be.
CFFGLPlugin* ensurePrototype() {
    // Every plugin-level query goes through here, so the first such query builds the prototype
    // even if the host never sent the initialise code.
    return initialise() == FF_SUCCESS ? prototype.load(std::memory_order_acquire) : nullptr;
}

// Per-instance state when the host names an instance, else the prototype's declarations.
CFFGLPlugin* instanceOrPrototype(FFInstanceID id) {
    // A null id means the host asks about the plugin rather than about an instance.
    return id != nullptr ? instanceOf(id) : ensurePrototype();
}

bool isTextParameter(FFUInt32 index) {
    const CFFGLPlugin* p = ensurePrototype();
    if (p == nullptr) {
        return false;
    }
    // The type always comes from the prototype's declarations, even when an instance is addressed.
    // Text and file parameters exchange char pointers; all others exchange floats.
    const FFUInt32 type = p->GetParamType(index);
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

FFMixed capability(FFUInt32 cap) {
    const CFFGLPlugin* p = ensurePrototype();
    if (p == nullptr) {
        return fail();
    }
    switch (cap) {
        // Time is always accepted. Any capability not listed answers false rather than failure.
        case FF_CAP_SET_TIME:
            return result(FF_TRUE);
        case FF_CAP_MINIMUM_INPUT_FRAMES:
            return result(p->GetMinInputs());
        case FF_CAP_MAXIMUM_INPUT_FRAMES:
            return result(p->GetMaxInputs());
        case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
            return result(p->IsTopLeftTextureOrientationSupported() ? FF_TRUE : FF_FALSE);
        default:
            return result(FF_FALSE);
    }
}

FFMixed parameterDefault(FFUInt32 index) {
    const CFFGLPlugin* p = ensurePrototype();
    if (p == nullptr || !p->HasParam(index)) {
        return fail();
    }
    if (isTextParameter(index)) {
        // The pointer refers to the prototype's own string and stays valid while the prototype
        // lives.
        return pointer(p->GetParamDefaultText(index));
    }
    return ffglFloatToMixed(p->GetParamDefaultFloat(index));
}

FFMixed setParameter(FFInstanceID id, const SetParameterStruct* s) {
    if (id == nullptr || s == nullptr) {
        return fail();
    }
    // A text value arrives as the pointer in the mixed value; any other value is read from it as a
    // float.
    if (isTextParameter(s->ParameterNumber)) {
        return result(instanceOf(id)->SetTextParameter(
            s->ParameterNumber, static_cast<const char*>(s->NewParameterValue.PointerValue)));
    }
    return result(
        instanceOf(id)->SetFloatParameter(s->ParameterNumber, ffglMixedToFloat(s->NewParameterValue)));
}

FFMixed getParameter(FFInstanceID id, FFUInt32 index) {
    if (id == nullptr) {
        return fail();
    }
    if (isTextParameter(index)) {
        return pointer(instanceOf(id)->GetTextParameter(index));
    }
    return ffglFloatToMixed(instanceOf(id)->GetFloatParameter(index));
}

FFMixed range(GetRangeStruct* r) {
    // A null record is no range query: it neither fails the host into a crash nor flips the units.
    if (r == nullptr) {
        return fail();
    }
    const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
    const CFFGLPlugin* p = ensurePrototype();
    if (p == nullptr) {
        return fail();
    }
    if (info->GetFrameworkHooks().rangeQueried != nullptr) {
        info->GetFrameworkHooks().rangeQueried();
    }
    // An undeclared parameter number gets 0 to 1, and the call still succeeds.
    r->range = p->GetParamRange(r->parameterNumber);
    return result(FF_SUCCESS);
}

FFMixed elementName(FFInstanceID id, const GetParameterElementNameStruct* s) {
    // With a null record no lookup happens. With a null id the prototype's element names are used.
    const CFFGLPlugin* p = s != nullptr ? instanceOrPrototype(id) : nullptr;
    if (p == nullptr) {
        return pointer(nullptr);
    }
    return pointer(p->GetParamElementName(s->ParameterNumber, s->ElementNumber));
}

FFMixed elementValue(FFInstanceID id, const GetParameterElementValueStruct* s) {
    const CFFGLPlugin* p = s != nullptr ? instanceOrPrototype(id) : nullptr;
    float value = 0.0f;
    // Fails both for an unknown parameter and for an element past the end of its values.
    if (p == nullptr || !p->GetParamElementValue(s->ParameterNumber, s->ElementNumber, value)) {
        return fail();
    }
    return ffglFloatToMixed(value);
}

FFMixed setElementValue(FFInstanceID id, const SetParameterElementValueStruct* s) {
    if (id == nullptr || s == nullptr) {
        return fail();
    }
    // Only elements already declared can be written; the host cannot grow an element array.
    const bool stored = instanceOf(id)->SetParamElementValue(s->ParameterNumber, s->ElementNumber,
                                                             ffglMixedToFloat(s->NewParameterValue));
    return result(stored ? FF_SUCCESS : FF_FAIL);
}

FFMixed fileExtension(const GetFileParameterExtensionStruct* s) {
    // Extensions are read from the prototype only, never from an instance.
    const CFFGLPlugin* p = s != nullptr ? ensurePrototype() : nullptr;
    if (p == nullptr) {
        return pointer(nullptr);
    }
    return pointer(p->GetFileParamExtension(s->ParameterNumber, s->ExtensionNumber));
}

// Hosts zero their buffer and pass its capacity minus one; the copy adds no terminator and touches
// nothing past the characters it copies.
FFMixed copyToHost(const GetStringStruct* s, const char* text) {
    // For example, text "Color" with maxToWrite 3 copies "Col", and the host's zeroed fourth byte
    // ends the string. Callers here always pass non-null text.
    const size_t length = std::min<size_t>(std::strlen(text), s->stringBuffer.maxToWrite);
    std::memcpy(s->stringBuffer.address, text, length);
    return result(FF_SUCCESS);
}

bool usableStringRecord(const GetStringStruct* s) {
    // A zero capacity or a null address fails the query instead of copying nothing.
    return s != nullptr && s->stringBuffer.maxToWrite != 0 && s->stringBuffer.address != nullptr;
}

FFMixed parameterGroup(const GetStringStruct* s) {
    const CFFGLPlugin* p = usableStringRecord(s) ? ensurePrototype() : nullptr;
    if (p == nullptr) {
        return fail();
    }
    return copyToHost(s, p->GetParamGroup(s->parameterNumber));
}

FFMixed displayName(FFInstanceID id, const GetStringStruct* s) {
    if (id == nullptr || !usableStringRecord(s)) {
        return fail();
    }
    // Parameters are never renamed at run time: the empty name tells the host to show the real one.
    return copyToHost(s, "");
}

FFMixed thumbnail(GetThumbnailStruct* s) {
    // The dimensions are zeroed even though the query fails, so a host that reads them anyway sees
    // an empty thumbnail.
    if (s != nullptr) {
        s->width = 0;
        s->height = 0;
    }
    return fail();
}

FFMixed visibility(FFInstanceID id, FFUInt32 index) {
    const CFFGLPlugin* p = instanceOrPrototype(id);
    if (p == nullptr || !p->HasParam(index)) {
        return fail();
    }
    // Every declared parameter is visible; the answer depends only on the declarations.
    return result(FF_TRUE);
}

// No parameter ever raises an event.
FFMixed parameterEvents(FFInstanceID id, GetParamEventsStruct* events) {
    if (id == nullptr || events == nullptr) {
        return fail();
    }
    events->numEvents = 0;
    return result(FF_SUCCESS);
}

FFMixed instantiate(const FFGLViewportStruct* viewport) {
    const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
    if (viewport == nullptr || info == nullptr || ensurePrototype() == nullptr) {
        return fail();
    }
    CFFGLPlugin* made = nullptr;
    // Each instance is a new object from the same factory that built the prototype.
    const FFResult r = info->GetFactoryMethod()(&made);
    std::unique_ptr<CFFGLPlugin> instance(made);
    if (r != FF_SUCCESS || instance == nullptr) {
        return fail();
    }
    // The instance keeps its constructor's values: declared defaults are not pushed in again.
    const FPLOADGL loadGl = info->GetFrameworkHooks().loadGl;
    // The loader runs before every InitGL. A false result fails instantiation, and the unique_ptr
    // deletes the unused instance.
    if (loadGl != nullptr && !loadGl()) {
        return fail();
    }
    FFResult init = FF_FAIL;
    try {
        init = instance->InitGL(viewport);
    } catch (...) {
        init = FF_FAIL;
    }
    // A failed or throwing InitGL is followed by DeInitGL, whose own exceptions are swallowed,
    // before the unique_ptr deletes the instance on return.
    if (init != FF_SUCCESS) {
        try {
            instance->DeInitGL();
        } catch (...) {
        }
        return fail();
    }
    // The instance's address becomes the host's instance id, and the host holds ownership until
    // deinstantiate.
    return pointer(instance.release());
}

FFMixed deinstantiate(FFInstanceID id) {
    if (id == nullptr) {
        return fail();
    }
    // Ownership is taken back first, so the instance is deleted on return even when DeInitGL
    // throws.
    std::unique_ptr<CFFGLPlugin> instance(instanceOf(id));
    instance->SetConnected(false);
    try {
        instance->DeInitGL();
    } catch (...) {
    }
    return result(FF_SUCCESS);
}

FFMixed processFrame(FFInstanceID id, ProcessOpenGLStruct* frame) {
    if (id == nullptr || frame == nullptr) {
        return fail();
    }
    CFFGLPlugin* instance = instanceOf(id);
    // The first processed frame marks the instance connected, even if the host never sent the
    // connect code.
    if (!instance->IsConnected()) {
        instance->SetConnected(true);
    }
    return result(instance->ProcessOpenGL(frame));
}

// Codes that need an instance and a record; the record's absence fails like the instance's.
template <typename Record, typename Action>
FFMixed withInstanceRecord(FFInstanceID id, void* record, Action action) {
    if (id == nullptr || record == nullptr) {
        return fail();
    }
    // The record is reinterpreted as the Record type the code carries, for example a double for
    // the time code.
    return result(action(*instanceOf(id), *static_cast<Record*>(record)));
}

FFMixed dispatch(FFUInt32 code, FFMixed input, FFInstanceID id) {
    // Both views read the same union. Each case uses only the one its code defines: a record
    // pointer or a plain number.
    void* const record = input.PointerValue;
    const FFUInt32 number = input.UIntValue;
    switch (code) {
        // The info codes answer pointers into the static record, or null before any record is
        // registered.
        case FF_GET_INFO: {
            const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
            return pointer(info != nullptr ? info->GetPluginInfo() : nullptr);
        }
        case FF_GET_EXTENDED_INFO: {
            const CFFGLPluginInfo* info = CFFGLPluginInfo::Registered();
            return pointer(info != nullptr ? info->GetPluginExtendedInfo() : nullptr);
        }
        case FF_INITIALISE_V2:
            return result(initialise());
        case FF_DEINITIALISE:
            return result(deinitialise());
        case FF_GET_NUM_PARAMETERS: {
            const CFFGLPlugin* p = ensurePrototype();
            return p != nullptr ? result(p->GetNumParams()) : fail();
        }
        case FF_GET_PARAMETER_NAME: {
            const CFFGLPlugin* p = ensurePrototype();
            return pointer(p != nullptr ? p->GetParamName(number) : nullptr);
        }
        case FF_GET_PARAMETER_DEFAULT:
            return parameterDefault(number);
        case FF_GET_PARAMETER_TYPE: {
            const CFFGLPlugin* p = ensurePrototype();
            return p != nullptr ? result(p->GetParamType(number)) : fail();
        }
        case FF_GET_PARAMETER_USAGE: {
            const CFFGLPlugin* p = ensurePrototype();
            return p != nullptr ? result(p->GetParamUsage(number)) : fail();
        }
        case FF_GET_PLUGIN_CAPS:
            return capability(number);
        case FF_GET_PLUGIN_SHORT_NAME:
            // No short name is offered; a null pointer is this code's answer.
            return pointer(nullptr);
        case FF_GET_RANGE:
            return range(static_cast<GetRangeStruct*>(record));
        case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS: {
            const CFFGLPlugin* p = ensurePrototype();
            return p != nullptr ? result(p->GetNumFileParamExtensions(number)) : fail();
        }
        case FF_GET_FILE_PARAMETER_EXTENSION:
            return fileExtension(static_cast<const GetFileParameterExtensionStruct*>(record));
        case FF_GET_PARAM_GROUP:
            return parameterGroup(static_cast<const GetStringStruct*>(record));
        case FF_GET_THUMBNAIL:
            return thumbnail(static_cast<GetThumbnailStruct*>(record));
        case FF_GET_NUM_ELEMENT_SEPARATORS:
            // No parameter has element separators, so the index query below fails.
            return result(0);
        case FF_GET_SEPARATOR_ELEMENT_INDEX:
        // Enabling a capability is refused for every capability.
        case FF_ENABLE_PLUGIN_CAP:
            return fail();

        case FF_GET_PARAMETER_DISPLAY:
            return id != nullptr ? pointer(instanceOf(id)->GetParameterDisplay(number)) : fail();
        case FF_SET_PARAMETER:
            return setParameter(id, static_cast<const SetParameterStruct*>(record));
        case FF_GET_PARAMETER:
            return getParameter(id, number);
        case FF_GET_NUM_PARAMETER_ELEMENTS: {
            const CFFGLPlugin* p = instanceOrPrototype(id);
            return p != nullptr ? result(p->GetNumParamElements(number)) : fail();
        }
        case FF_GET_PARAMETER_ELEMENT_NAME:
            return elementName(id, static_cast<const GetParameterElementNameStruct*>(record));
        case FF_GET_PARAMETER_ELEMENT_VALUE:
            return elementValue(id, static_cast<const GetParameterElementValueStruct*>(record));
        case FF_SET_PARAMETER_ELEMENT_VALUE:
            return setElementValue(id, static_cast<const SetParameterElementValueStruct*>(record));
        case FF_GET_PRAMETER_VISIBILITY:
            return visibility(id, number);
        case FF_GET_PARAMETER_EVENTS:
            return parameterEvents(id, static_cast<GetParamEventsStruct*>(record));
        case FF_GET_PARAM_DISPLAY_NAME:
            return displayName(id, static_cast<const GetStringStruct*>(record));

        case FF_INSTANTIATE_GL:
            return instantiate(static_cast<const FFGLViewportStruct*>(record));
        case FF_DEINSTANTIATE_GL:
            return deinstantiate(id);
        case FF_PROCESS_OPENGL:
            return processFrame(id, static_cast<ProcessOpenGLStruct*>(record));
        case FF_GET_INPUT_STATUS:
            // With the base implementation, inputs below GetMaxInputs report in use and all others
            // report FF_FAIL.
            return id != nullptr ? result(instanceOf(id)->GetInputStatus(number)) : fail();
        case FF_SET_TIME:
            return withInstanceRecord<const double>(
                id, record, [](CFFGLPlugin& p, const double& t) { return p.SetTime(t); });
        case FF_CONNECT:
        case FF_DISCONNECT:
            if (id == nullptr) {
                return fail();
            }
            // Connect and disconnect only flip the flag; no GL work happens here.
            instanceOf(id)->SetConnected(code == FF_CONNECT);
            return result(FF_SUCCESS);
        case FF_RESIZE:
            return withInstanceRecord<const FFGLViewportStruct>(
                id, record, [](CFFGLPlugin& p, const FFGLViewportStruct& v) { return p.Resize(&v); });
        case FF_SET_BEATINFO:
            return withInstanceRecord<const SetBeatinfoStruct>(
                id, record,
                [](CFFGLPlugin& p, const SetBeatinfoStruct& b) { return p.SetBeatInfo(b.bpm, b.barPhase); });
        case FF_SET_HOSTINFO:
            return withInstanceRecord<const SetHostinfoStruct>(
                id, record,
                [](CFFGLPlugin& p, const SetHostinfoStruct& h) { return p.SetHostInfo(h.name, h.version); });
        case FF_SET_SAMPLERATE:
            // The sample rate arrives as the plain number, not as a record.
            return id != nullptr ? result(instanceOf(id)->SetSampleRate(number)) : fail();

        default:
            // Retired FreeFrame 1.x codes (1 among them: it is how old hosts learn to reject a 2.x
            // plugin), unassigned codes and anything newer.
            return fail();
    }
}

// What a code answers when something inside throws: null for the pointer queries that use null as
// their failure, FF_FAIL (or its pointer form) for the rest.
FFMixed failureFor(FFUInt32 code) {
    switch (code) {
        case FF_GET_INFO:
        case FF_GET_EXTENDED_INFO:
        case FF_GET_PARAMETER_NAME:
        case FF_GET_PLUGIN_SHORT_NAME:
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_FILE_PARAMETER_EXTENSION:
            return pointer(nullptr);
        default:
            return fail();
    }
}

}  // namespace

FFGL_EXPORT FFMixed FFGL_CALL plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID) {
    // Any exception thrown below dispatch becomes that code's failure value from failureFor.
    try {
        return dispatch(functionCode, inputValue, instanceID);
    } catch (...) {
        return failureFor(functionCode);
    }
}
