// Text in the plugin records' fixed-size fields.
#include <FixedText.h>
#include <gtest/gtest.h>

namespace {

TEST(FixedText, EndsAtTheTerminatorOrTheField) {
    // The field is followed by characters that must not be read into it.
    const struct {
        char field[4];
        char after[4];
    } Full = {{'V', 'x', 'E', 'P'}, {'!', '!', '!', '\0'}};
    EXPECT_EQ(ffglhost::fixedText(Full.field, sizeof Full.field), "VxEP");

    const char Short[16] = {'E', 'm', 'b', 'e', 'r'};
    EXPECT_EQ(ffglhost::fixedText(Short, sizeof Short), "Ember");

    const char Empty[4] = {};
    EXPECT_EQ(ffglhost::fixedText(Empty, sizeof Empty), "");
}

}  // namespace
