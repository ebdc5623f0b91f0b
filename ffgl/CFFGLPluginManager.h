// Parameter records of one plugin object and the declaration operations that fill them. The entry
// layer answers the host's parameter queries from these records; element values (options, and the
// audio buffer that the host fills through code 37) live here too.
#pragma once

#include <string>
#include <vector>

#include "FFGL.h"
#include "RelaxedFloat.h"

class CFFGLPluginManager {
public:
    virtual ~CFFGLPluginManager();

    CFFGLPluginManager(const CFFGLPluginManager&) = delete;
    CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

    // Queries. An index without a parameter answers the stated fallback.
    FFUInt32 GetNumParams() const;
    bool HasParam(FFUInt32 index) const;
    const char* GetParamName(FFUInt32 index) const;         // null without a parameter
    FFUInt32 GetParamType(FFUInt32 index) const;            // FF_FAIL without a parameter
    FFUInt32 GetParamUsage(FFUInt32 index) const;           // FF_FAIL without a parameter
    float GetParamDefaultFloat(FFUInt32 index) const;       // 0 without a parameter
    const char* GetParamDefaultText(FFUInt32 index) const;  // "" without a parameter
    RangeStruct GetParamRange(FFUInt32 index) const;        // {0, 1} without a declared range
    const char* GetParamGroup(FFUInt32 index) const;        // "" without a group or parameter
    FFUInt32 GetNumParamElements(FFUInt32 index) const;     // FF_FAIL without a parameter
    const char* GetParamElementName(FFUInt32 index, FFUInt32 element) const;  // null when out of range
    bool GetParamElementValue(FFUInt32 index, FFUInt32 element, float& value) const;
    bool SetParamElementValue(FFUInt32 index, FFUInt32 element, float value);
    // The element values of a parameter in element order, or null with count 0 without a parameter.
    const RelaxedFloat* GetParamElementValues(FFUInt32 index, FFUInt32& count) const;
    FFUInt32 GetNumFileParamExtensions(FFUInt32 index) const;  // 0 without a file parameter
    const char* GetFileParamExtension(FFUInt32 index, FFUInt32 extension) const;  // null when out of range

    FFUInt32 GetMinInputs() const { return minInputs; }
    FFUInt32 GetMaxInputs() const { return maxInputs; }
    bool IsTopLeftTextureOrientationSupported() const { return topLeftSupported; }

protected:
    explicit CFFGLPluginManager(bool supportTopLeftTextureOrientation);

    void SetMinInputs(FFUInt32 count);
    void SetMaxInputs(FFUInt32 count);

    // Declarations. A parameter is identified by its index, which must be declared contiguously from
    // 0; declaring an index past the end grows the records.
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, bool defaultValue);
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, const char* defaultText);
    void SetParamRange(FFUInt32 index, float min, float max);
    void SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 numElements, float defaultValue);
    void SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value);
    void SetParamGroup(FFUInt32 index, const char* group);
    void SetFileParamInfo(FFUInt32 index, const char* name, const std::vector<std::string>& extensions,
                          const char* defaultPath);
    void SetBufferParamInfo(FFUInt32 index, const char* name, FFUInt32 numElements, FFUInt32 usage);

private:
    struct ParamRecord {
        std::string name;
        FFUInt32 type = FF_TYPE_STANDARD;
        FFUInt32 usage = FF_USAGE_STANDARD;
        float defaultValue = 0.0f;
        std::string defaultText;
        RangeStruct range{0.0f, 1.0f};
        std::string group;
        std::vector<std::string> elementNames;
        // Written by the host (code 37) while the render thread reads them.
        std::vector<RelaxedFloat> elementValues;
        std::vector<std::string> fileExtensions;
    };

    ParamRecord& record(FFUInt32 index);
    const ParamRecord* find(FFUInt32 index) const;

    std::vector<ParamRecord> params;
    FFUInt32 minInputs = 1;
    FFUInt32 maxInputs = 1;
    bool topLeftSupported;
};
