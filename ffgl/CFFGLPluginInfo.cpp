/*
 * Builds the library's single registration record and publishes it through Registered. The
 * constructor fills the fixed-width identity fields and the extended info. The extended info's
 * Description and About point into the record's own strings, so those pointers stay valid for as
 * long as the record lives. Construction publishes the record in the file-level pointer, and
 * destruction clears that pointer only if it still names this record.
 */
#include "CFFGLPluginInfo.h"

namespace {

// Set during static initialisation, before a host can reach the entry; a library holds one record.
const CFFGLPluginInfo* registered = nullptr;

// Fixed-width identity fields: copied up to their width, stopping after a terminating zero, and
// zero-padded so the host never reads stale bytes.
template <size_t N>
void copyFixed(char (&field)[N], const char* source) {
    // A source of N or more characters fills all N bytes and leaves no terminating zero. A null
    // source yields an all-zero field.
    size_t i = 0;
    if (source != nullptr) {
        for (; i < N && source[i] != '\0'; ++i) {
            field[i] = source[i];
        }
    }
    for (; i < N; ++i) {
        field[i] = '\0';
    }
}

}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(FPCREATEINSTANCEGL factory, const char* uniqueId, const char* name,
                                 FFUInt32 apiMajorVersion, FFUInt32 apiMinorVersion,
                                 FFUInt32 pluginMajorVersion, FFUInt32 pluginMinorVersion,
                                 FFUInt32 pluginType, const char* description, const char* about,
                                 FFUInt32 extendedDataSize, const void* extendedDataBlock,
                                 FPINITIALISELIB initialise, FPDEINITIALISELIB deinitialise,
                                 const FFGLFrameworkHooks& frameworkHooks)
    : factory(factory),
      initialise(initialise),
      deinitialise(deinitialise),
      frameworkHooks(frameworkHooks),
      description(description != nullptr ? description : ""),
      about(about != nullptr ? about : "") {
    info.APIMajorVersion = apiMajorVersion;
    info.APIMinorVersion = apiMinorVersion;
    copyFixed(info.PluginUniqueID, uniqueId);
    copyFixed(info.PluginName, name);
    info.PluginType = pluginType;

    extendedInfo.PluginMajorVersion = pluginMajorVersion;
    extendedInfo.PluginMinorVersion = pluginMinorVersion;
    extendedInfo.Description = this->description.c_str();
    extendedInfo.About = this->about.c_str();
    extendedInfo.FreeFrameExtendedDataSize = extendedDataSize;
    extendedInfo.FreeFrameExtendedDataBlock = extendedDataBlock;

    // The last record constructed wins, and the destructor's check keeps a replaced record from
    // clearing its successor.
    registered = this;
}

CFFGLPluginInfo::~CFFGLPluginInfo() {
    if (registered == this) {
        registered = nullptr;
    }
}

const CFFGLPluginInfo* CFFGLPluginInfo::Registered() {
    return registered;
}
