// A plugin that answers what a host reads while it opens a plugin, shaped by its build: the FFGL
// version it claims (API_MAJOR, API_MINOR), its kind (PLUGIN_TYPE), the inputs it needs (MIN_INPUTS)
// and whether it says how many parameters it has (COUNT_FAILS). It has one parameter, and instances
// that need no GL, so a session can make them without a context.
#include <FFGL.h>

namespace {

const PluginInfoStruct info = {
    API_MAJOR,
    API_MINOR,
    {'O', 'p', 'e', 'n'},
    {'O', 'p', 'e', 'n', 'i', 'n', 'g', ' ', 'T', 'h', 'e', ' ', 'H', 'o', 's', 't'},
    PLUGIN_TYPE};
const PluginExtendedInfoStruct extended = {1, 4,      "Answers a host's opening questions", "Vexlo tests",
                                           0, nullptr};
int instance = 0;

FFMixed answerCaps(FFUInt32 capability) {
    switch (capability) {
        case FF_CAP_MINIMUM_INPUT_FRAMES:
            return ffglUIntToMixed(MIN_INPUTS);
        case FF_CAP_MAXIMUM_INPUT_FRAMES:
            return ffglUIntToMixed(MIN_INPUTS);
        default:
            return ffglUIntToMixed(FF_UNSUPPORTED);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed input,
                                                                   FFInstanceID) {
    switch (code) {
        case FF_GET_INFO:
            return ffglPointerToMixed(&info);
        case FF_GET_EXTENDED_INFO:
            return ffglPointerToMixed(&extended);
        case FF_GET_PLUGIN_CAPS:
            return answerCaps(input.UIntValue);
        case FF_INITIALISE_V2:
        case FF_DEINITIALISE:
            return ffglUIntToMixed(FF_SUCCESS);
        case FF_GET_NUM_PARAMETERS:
            return ffglUIntToMixed(COUNT_FAILS ? FFUInt32(FF_FAIL) : 1u);
        case FF_GET_PARAMETER_NAME:
            return input.UIntValue == 0 ? ffglPointerToMixed("Level") : ffglUIntToMixed(FF_FAIL);
        case FF_GET_PARAMETER_TYPE:
            return ffglUIntToMixed(input.UIntValue == 0 ? FFUInt32(FF_TYPE_STANDARD) : FF_FAIL);
        case FF_GET_PARAMETER_DEFAULT:
            return input.UIntValue == 0 ? ffglFloatToMixed(0.25f) : ffglUIntToMixed(FF_FAIL);
        case FF_INSTANTIATE_GL:
            return ffglPointerToMixed(&instance);
        case FF_DEINSTANTIATE_GL:
        case FF_PROCESS_OPENGL:
            return ffglUIntToMixed(FF_SUCCESS);
        default:
            return ffglUIntToMixed(FF_FAIL);
    }
}
