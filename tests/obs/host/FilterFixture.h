// The fixture with the effect filter's module loaded from the build tree, as OBS loads a plugin
// folder: the module file and its data folder.
#pragma once

#include <obs.hpp>
#include <string>
#include <vector>

#include "FfglReference.h"
#include "ObsFixture.h"

namespace obstest {

constexpr const char* EffectFilterId = "vexlo_emberplate_filter";

class FilterFixture : public ObsFixture {
protected:
    void SetUp() override;

    // A new effect filter with the given settings (none: the effect's defaults), added to source.
    OBSSourceAutoRelease addEffectFilter(obs_source_t* source, obs_data_t* settings = nullptr);
    // An image source showing picture, written to the scratch folder as name.
    OBSSourceAutoRelease imageSource(const Picture& picture, const std::string& name);
    // ffgl-render's frames for reference, written under the scratch folder's folder name.
    std::vector<Picture> reference(FfglReference run, const std::string& name);
};

// ffgl-render writes straight alpha, as PNG stores it; OBS's filters hand on premultiplied colour.
Picture premultiplied(const Picture& straight);

}  // namespace obstest
