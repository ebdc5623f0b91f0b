// Row order at the GL boundary.
#include <FlippedRows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(FlippedRows, CopiesTheLastRowFirst) {
    const struct {
        const char* name;
        size_t rowBytes;
        size_t rows;
    } Cases[] = {
        {"one row", 8, 1},
        {"two rows", 4, 2},
        {"an odd number of rows", 8, 3},
        // Rows whose size is no multiple of a pixel: the copy must not assume four bytes.
        {"three-byte rows", 3, 5},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> from(c.rowBytes * c.rows);
        for (size_t i = 0; i < from.size(); ++i) from[i] = uint8_t(i + 1);
        // One guard byte beyond the end shows a copy that runs over.
        std::vector<uint8_t> to(from.size() + 1, 0xEE);
        ffglhost::copyRowsFlipped(from.data(), to.data(), c.rowBytes, c.rows);
        for (size_t row = 0; row < c.rows; ++row) {
            for (size_t b = 0; b < c.rowBytes; ++b) {
                EXPECT_EQ(to[row * c.rowBytes + b], from[(c.rows - 1 - row) * c.rowBytes + b])
                    << "row " << row << ", byte " << b;
            }
        }
        EXPECT_EQ(to.back(), 0xEE);
    }
}

TEST(FlippedRows, NoRowsCopyNothing) {
    uint8_t to = 0xEE;
    ffglhost::copyRowsFlipped(nullptr, &to, 4, 0);
    EXPECT_EQ(to, 0xEE);
}

}  // namespace
