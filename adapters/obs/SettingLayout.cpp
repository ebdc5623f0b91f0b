/*
 * Walks the effect's parameter list once and turns it into OBS settings. Each parameter becomes
 * one setting whose kind follows its FFGL type, with two exceptions: a run of parameters that
 * colourGroupAt reports as a colour becomes a single Colour setting, and buffers get no setting at
 * all. Setting.at keeps the index into params, so a setting's position in the layout and its
 * parameter's index drift apart after any buffer or colour run.
 */
#include "SettingLayout.h"

#include <FFGL.h>

namespace obsfilter {

std::vector<Setting> settingLayout(const std::vector<ffglhost::ParamInfo>& params) {
    std::vector<Setting> layout;
    // at is also advanced inside the loop, past the rest of a colour group.
    for (size_t at = 0; at < params.size(); ++at) {
        Setting setting;
        setting.at = at;
        switch (params[at].type) {
            case FF_TYPE_INTEGER:
                setting.kind = SettingKind::Whole;
                break;
            case FF_TYPE_BOOLEAN:
                setting.kind = SettingKind::Toggle;
                break;
            case FF_TYPE_EVENT:
                setting.kind = SettingKind::Event;
                break;
            case FF_TYPE_OPTION:
                setting.kind = SettingKind::Option;
                break;
            case FF_TYPE_TEXT:
                setting.kind = SettingKind::Text;
                break;
            case FF_TYPE_FILE:
                setting.kind = SettingKind::File;
                break;
            case FF_TYPE_BUFFER:
                // continue skips the push_back, so a buffer leaves no setting behind.
                continue;
            default:
                setting.colour = ffglhost::colourGroupAt(params, at);
                if (setting.colour.count > 0) {
                    setting.kind = SettingKind::Colour;
                    // A count of 0 means no group starts here. With four colour parameters at 3 to
                    // 6, count is 4 and at becomes 6, and the loop's increment then resumes at 7.
                    at += setting.colour.count - 1;
                }
                // Anything else, a colour part on its own included, is a number in its range.
                break;
        }
        layout.push_back(setting);
    }
    return layout;
}

}  // namespace obsfilter
