/*
 * Checks colourGroupAt, which looks at a given position for a whole colour. That is three
 * consecutive hue, saturation and brightness rows, or red, green and blue rows, plus an alpha row
 * if one follows directly. A count of 0 means no complete colour starts there: the list ends
 * early, the families mix, or the position is past the end.
 */
#include <ColourGroup.h>
#include <FFGL.h>
#include <gtest/gtest.h>

#include <vector>

namespace ffglhost {
namespace {

// Only index and type are filled; the other fields stay at their defaults.
std::vector<ParamInfo> ofTypes(const std::vector<uint32_t>& types) {
    std::vector<ParamInfo> params(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        params[i].index = static_cast<uint32_t>(i);
        params[i].type = types[i];
    }
    return params;
}

TEST(ColourGroup, WholeColoursAreFoundWithTheirAlpha) {
    const struct {
        const char* name;
        std::vector<uint32_t> types;
        size_t at;
        bool hsb;
        size_t count;
    } cases[] = {
        {"hsb with alpha", {FF_TYPE_HUE, FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS, FF_TYPE_ALPHA}, 0, true, 4},
        {"hsb alone", {FF_TYPE_HUE, FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS, FF_TYPE_STANDARD}, 0, true, 3},
        {"rgb with alpha", {FF_TYPE_RED, FF_TYPE_GREEN, FF_TYPE_BLUE, FF_TYPE_ALPHA}, 0, false, 4},
        {"rgb at the end", {FF_TYPE_STANDARD, FF_TYPE_RED, FF_TYPE_GREEN, FF_TYPE_BLUE}, 1, false, 3},
        {"hue without brightness", {FF_TYPE_HUE, FF_TYPE_SATURATION, FF_TYPE_STANDARD}, 0, false, 0},
        {"cut short by the list", {FF_TYPE_HUE, FF_TYPE_SATURATION}, 0, false, 0},
        {"starting at a later part", {FF_TYPE_HUE, FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS}, 1, false, 0},
        {"mixed families", {FF_TYPE_RED, FF_TYPE_SATURATION, FF_TYPE_BRIGHTNESS}, 0, false, 0},
        {"not a colour", {FF_TYPE_STANDARD}, 0, false, 0},
        {"past the end", {FF_TYPE_HUE}, 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourGroup group = colourGroupAt(ofTypes(c.types), c.at);
        EXPECT_EQ(group.count, c.count);
        // first equals the requested position even when nothing is found.
        EXPECT_EQ(group.first, c.at);
        if (c.count > 0) {
            EXPECT_EQ(group.hsb, c.hsb);
        }
    }
}

}  // namespace
}  // namespace ffglhost
