/*
 * Forwards each host action to the plugin library with the stored instance, turning widths and
 * heights into a viewport at the origin. Only instantiate, process frame and de-instantiate are
 * wrapped in the observer's before and after calls, each tagged with a text naming the call and
 * its code. The other calls go straight to the library.
 */
#include "HostInstance.h"

#include <glad/gl.h>

namespace ffglhost {

namespace {

FFGLViewportStruct fullViewport(uint32_t width, uint32_t height) {
    return FFGLViewportStruct{0, 0, width, height};
}

}  // namespace

bool HostInstance::create(uint32_t width, uint32_t height) {
    beforeGlCall();
    // The observer sees the call even when the plugin refuses; in that case instance stays null,
    // which create reports as false.
    instance = library.instantiate(fullViewport(width, height));
    afterGlCall("instantiate (18)");
    return instance != nullptr;
}

FFResult HostInstance::destroy() {
    if (instance == nullptr) {
        return FF_FAIL;
    }
    beforeGlCall();
    const FFResult result = library.deinstantiate(instance);
    // The instance is forgotten before afterGlCall runs, so even a failed de-instantiation leaves
    // none, and a second destroy answers FF_FAIL without reaching the plugin.
    instance = nullptr;
    afterGlCall("de-instantiate (19)");
    return result;
}

// texture and textures live in this stack frame, so the record is valid only during processRecord.
// Without input, the value-initialized record keeps zero textures and a null list.
FFResult HostInstance::processFrame(const InputTexture* input, const HostFramebuffer& target) {
    // Hosts draw each layer into their own framebuffer with a viewport over all of it.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);

    FFGLTextureStruct texture{};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{};
    record.HostFBO = target.framebuffer;
    if (input != nullptr) {
        texture = FFGLTextureStruct{input->width, input->height, input->hardwareWidth, input->hardwareHeight,
                                    input->texture};
        record.numInputTextures = 1;
        record.inputTextures = textures;
    }
    return processRecord(&record);
}

FFResult HostInstance::processRecord(ProcessOpenGLStruct* record) {
    beforeGlCall();
    const FFResult result = library.processFrame(instance, record);
    afterGlCall("process frame (17)");
    return result;
}

FFResult HostInstance::setTime(double seconds) {
    return library.setTime(instance, &seconds);
}
FFResult HostInstance::connect() {
    return library.connect(instance);
}
FFResult HostInstance::disconnect() {
    return library.disconnect(instance);
}

FFResult HostInstance::resize(uint32_t width, uint32_t height) {
    return library.resize(instance, fullViewport(width, height));
}

// Element i of values goes to element i of parameter index. For example, with three values where
// the second is refused, element 0 is set, element 1's result is returned, and element 2 is never
// sent.
FFResult HostInstance::setElements(FFUInt32 index, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FFResult result = library.setElement(instance, index, static_cast<FFUInt32>(i), values[i]);
        if (result != FF_SUCCESS) {
            return result;
        }
    }
    return FF_SUCCESS;
}

FFResult HostInstance::setBeat(float bpm, float barPhase) {
    return library.setBeatInfo(instance, bpm, barPhase);
}

FFResult HostInstance::setHostInfo(const char* name, const char* version) {
    return library.setHostInfo(instance, name, version);
}

FFResult HostInstance::setSampleRate(FFUInt32 rate) {
    return library.setSampleRate(instance, rate);
}
FFResult HostInstance::setFloat(FFUInt32 index, float value) {
    return library.setFloat(instance, index, value);
}
FFResult HostInstance::setText(FFUInt32 index, const char* value) {
    return library.setText(instance, index, value);
}
float HostInstance::getFloat(FFUInt32 index) const {
    return library.getFloat(instance, index);
}

// A null answer from the plugin becomes an empty string.
std::string HostInstance::display(FFUInt32 index) const {
    const char* text = library.display(instance, index);
    return text != nullptr ? std::string(text) : std::string();
}

void HostInstance::beforeGlCall() const {
    if (glObserver != nullptr) {
        glObserver->beforeGlCall();
    }
}

void HostInstance::afterGlCall(const char* call) const {
    if (glObserver != nullptr) {
        glObserver->afterGlCall(call);
    }
}

}  // namespace ffglhost
