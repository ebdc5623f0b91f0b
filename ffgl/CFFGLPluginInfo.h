// The registration record of the plugin in this library. A plugin defines exactly one static
// CFFGLPluginInfo; its constructor registers it for the entry layer during static initialisation,
// before a host can call anything.
#pragma once

#include <string>

#include "FFGL.h"

class CFFGLPlugin;

typedef FFResult (*FPCREATEINSTANCEGL)(CFFGLPlugin** instance);
typedef FFResult (*FPINITIALISELIB)();
typedef FFResult (*FPDEINITIALISELIB)();
typedef bool (*FPLOADGL)();
typedef void (*FPRANGEQUERIED)();

// What the entry asks of the framework a plugin is built on, which it does not know itself. Either
// may be null: then there is nothing to load, or nothing to tell.
struct FFGLFrameworkHooks {
    // Loads the GL entry points for the context current on the calling thread, once for the process;
    // true when they are usable. Called before every instance's InitGL, possibly from several host
    // threads at once.
    FPLOADGL loadGl = nullptr;
    // Called when the host asks for a parameter's range (code 41), before it is answered.
    FPRANGEQUERIED rangeQueried = nullptr;
};

class CFFGLPluginInfo {
public:
    CFFGLPluginInfo(FPCREATEINSTANCEGL factory, const char* uniqueId, const char* name,
                    FFUInt32 apiMajorVersion, FFUInt32 apiMinorVersion, FFUInt32 pluginMajorVersion,
                    FFUInt32 pluginMinorVersion, FFUInt32 pluginType, const char* description,
                    const char* about, FFUInt32 extendedDataSize = 0, const void* extendedDataBlock = nullptr,
                    FPINITIALISELIB initialise = nullptr, FPDEINITIALISELIB deinitialise = nullptr,
                    const FFGLFrameworkHooks& frameworkHooks = {});
    ~CFFGLPluginInfo();

    CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
    CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

    const PluginInfoStruct* GetPluginInfo() const { return &info; }
    const PluginExtendedInfoStruct* GetPluginExtendedInfo() const { return &extendedInfo; }
    FPCREATEINSTANCEGL GetFactoryMethod() const { return factory; }
    FPINITIALISELIB GetInitialiseHook() const { return initialise; }
    FPDEINITIALISELIB GetDeinitialiseHook() const { return deinitialise; }
    const FFGLFrameworkHooks& GetFrameworkHooks() const { return frameworkHooks; }

    // The record registered in this library, or null when none is (yet, or any more).
    static const CFFGLPluginInfo* Registered();

private:
    FPCREATEINSTANCEGL factory;
    FPINITIALISELIB initialise;
    FPDEINITIALISELIB deinitialise;
    FFGLFrameworkHooks frameworkHooks;
    std::string description;
    std::string about;
    PluginInfoStruct info;
    PluginExtendedInfoStruct extendedInfo;
};
