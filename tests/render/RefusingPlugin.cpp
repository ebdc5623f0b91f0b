// A plugin that passes every query but refuses to make an instance, as a plugin does whose GL set-up
// fails: the render command must stop with a clear message.
#include <FFGL.h>

namespace {

const PluginInfoStruct info = {
    2, 1, {'R', 'e', 'f', 'u'}, {'R', 'e', 'f', 'u', 's', 'i', 'n', 'g'}, FF_EFFECT};

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed, FFInstanceID) {
    switch (code) {
        case FF_GET_INFO:
            return ffglPointerToMixed(&info);
        case FF_INITIALISE_V2:
        case FF_DEINITIALISE:
            return ffglUIntToMixed(FF_SUCCESS);
        case FF_GET_NUM_PARAMETERS:
            return ffglUIntToMixed(0);
        case FF_INSTANTIATE_GL:
            return ffglUIntToMixed(FF_FAIL);
        default:
            return ffglUIntToMixed(FF_FAIL);
    }
}
