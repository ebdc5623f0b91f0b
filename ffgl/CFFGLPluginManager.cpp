/*
 * Stores each parameter's declaration in a vector indexed by parameter number and answers the
 * queries from it. Protected declaration calls from a derived plugin grow the vector through
 * record. The const queries go through find, which never grows it, so each getter returns its
 * fallback for an unknown index. The host changes only element values afterwards, through
 * SetParamElementValue, which only overwrites entries that already exist.
 */
#include "CFFGLPluginManager.h"

CFFGLPluginManager::CFFGLPluginManager(bool supportTopLeftTextureOrientation)
    : topLeftSupported(supportTopLeftTextureOrientation) {}

CFFGLPluginManager::~CFFGLPluginManager() = default;

// Resizes to index+1 when needed and fills any skipped indices with default records. For example,
// with two records, record(4) yields five, and indices 2 and 3 then count in GetNumParams and
// HasParam as standard parameters with empty names.
CFFGLPluginManager::ParamRecord& CFFGLPluginManager::record(FFUInt32 index) {
    if (index >= params.size()) {
        params.resize(size_t(index) + 1);
    }
    return params[index];
}

const CFFGLPluginManager::ParamRecord* CFFGLPluginManager::find(FFUInt32 index) const {
    return index < params.size() ? &params[index] : nullptr;
}

FFUInt32 CFFGLPluginManager::GetNumParams() const {
    return FFUInt32(params.size());
}

bool CFFGLPluginManager::HasParam(FFUInt32 index) const {
    return find(index) != nullptr;
}

const char* CFFGLPluginManager::GetParamName(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->name.c_str() : nullptr;
}

FFUInt32 CFFGLPluginManager::GetParamType(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->type : FF_FAIL;
}

FFUInt32 CFFGLPluginManager::GetParamUsage(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->usage : FF_FAIL;
}

float CFFGLPluginManager::GetParamDefaultFloat(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->defaultValue : 0.0f;
}

const char* CFFGLPluginManager::GetParamDefaultText(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->defaultText.c_str() : "";
}

RangeStruct CFFGLPluginManager::GetParamRange(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    // An undeclared range still holds the record's own default of 0 to 1, so both branches give
    // the same answer for an undeclared range.
    return p != nullptr ? p->range : RangeStruct{0.0f, 1.0f};
}

const char* CFFGLPluginManager::GetParamGroup(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    return p != nullptr ? p->group.c_str() : "";
}

FFUInt32 CFFGLPluginManager::GetNumParamElements(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    // The count is taken from the values, which every element-declaring call keeps the same length
    // as the names.
    return p != nullptr ? FFUInt32(p->elementValues.size()) : FF_FAIL;
}

const char* CFFGLPluginManager::GetParamElementName(FFUInt32 index, FFUInt32 element) const {
    const ParamRecord* p = find(index);
    if (p == nullptr || element >= p->elementNames.size()) {
        return nullptr;
    }
    return p->elementNames[element].c_str();
}

bool CFFGLPluginManager::GetParamElementValue(FFUInt32 index, FFUInt32 element, float& value) const {
    const ParamRecord* p = find(index);
    if (p == nullptr || element >= p->elementValues.size()) {
        return false;
    }
    value = p->elementValues[element];
    return true;
}

bool CFFGLPluginManager::SetParamElementValue(FFUInt32 index, FFUInt32 element, float value) {
    // Bounds are checked directly rather than through record, so a host write can never grow the
    // parameter list or an element array.
    if (index >= params.size() || element >= params[index].elementValues.size()) {
        return false;
    }
    params[index].elementValues[element] = value;
    return true;
}

const RelaxedFloat* CFFGLPluginManager::GetParamElementValues(FFUInt32 index, FFUInt32& count) const {
    const ParamRecord* p = find(index);
    if (p == nullptr) {
        count = 0;
        return nullptr;
    }
    count = FFUInt32(p->elementValues.size());
    // This pointer stays valid only until a declaration resizes this parameter's elements or the
    // parameter vector reallocates.
    return p->elementValues.data();
}

FFUInt32 CFFGLPluginManager::GetNumFileParamExtensions(FFUInt32 index) const {
    const ParamRecord* p = find(index);
    // A parameter whose type is not file reports no extensions, even if its list is non-empty.
    return p != nullptr && p->type == FF_TYPE_FILE ? FFUInt32(p->fileExtensions.size()) : 0;
}

const char* CFFGLPluginManager::GetFileParamExtension(FFUInt32 index, FFUInt32 extension) const {
    const ParamRecord* p = find(index);
    if (p == nullptr || p->type != FF_TYPE_FILE || extension >= p->fileExtensions.size()) {
        return nullptr;
    }
    return p->fileExtensions[extension].c_str();
}

void CFFGLPluginManager::SetMinInputs(FFUInt32 count) {
    minInputs = count;
}

void CFFGLPluginManager::SetMaxInputs(FFUInt32 count) {
    maxInputs = count;
}

void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue) {
    ParamRecord& p = record(index);
    p.name = name != nullptr ? name : "";
    p.type = type;
    p.defaultValue = defaultValue;
}

void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, bool defaultValue) {
    SetParamInfo(index, name, type, defaultValue ? 1.0f : 0.0f);
}

void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type,
                                      const char* defaultText) {
    ParamRecord& p = record(index);
    p.name = name != nullptr ? name : "";
    p.type = type;
    // This overload leaves defaultValue and range as they were and sets only the text default.
    p.defaultText = defaultText != nullptr ? defaultText : "";
}

void CFFGLPluginManager::SetParamRange(FFUInt32 index, float min, float max) {
    record(index).range = RangeStruct{min, max};
}

void CFFGLPluginManager::SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 numElements,
                                            float defaultValue) {
    // Declaring options resets both element arrays to numElements entries with empty names and
    // value 0. This discards earlier element declarations, so SetParamElementInfo calls must come
    // after this one.
    SetParamInfo(index, name, FF_TYPE_OPTION, defaultValue);
    ParamRecord& p = params[index];
    p.elementNames.assign(numElements, std::string());
    p.elementValues.assign(numElements, 0.0f);
}

void CFFGLPluginManager::SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name,
                                             float value) {
    ParamRecord& p = record(index);
    // An element past the end grows names and values together. For example, with three elements,
    // element 5 makes six, and elements 3 and 4 get empty names and value 0.
    if (element >= p.elementValues.size()) {
        p.elementNames.resize(size_t(element) + 1);
        p.elementValues.resize(size_t(element) + 1, 0.0f);
    }
    p.elementNames[element] = name != nullptr ? name : "";
    p.elementValues[element] = value;
}

void CFFGLPluginManager::SetParamGroup(FFUInt32 index, const char* group) {
    record(index).group = group != nullptr ? group : "";
}

void CFFGLPluginManager::SetFileParamInfo(FFUInt32 index, const char* name,
                                          const std::vector<std::string>& extensions,
                                          const char* defaultPath) {
    SetParamInfo(index, name, FF_TYPE_FILE, defaultPath);
    // The extension list is copied after SetParamInfo has set the file type and stored the default
    // path as text.
    params[index].fileExtensions = extensions;
}

void CFFGLPluginManager::SetBufferParamInfo(FFUInt32 index, const char* name, FFUInt32 numElements,
                                            FFUInt32 usage) {
    // A buffer starts with numElements values at 0 that the host later overwrites; usage is stored
    // for the host's usage query.
    SetParamInfo(index, name, FF_TYPE_BUFFER, 0.0f);
    ParamRecord& p = params[index];
    p.usage = usage;
    p.elementNames.assign(numElements, std::string());
    p.elementValues.assign(numElements, 0.0f);
}
