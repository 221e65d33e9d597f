/*
 * Checks that flipRows reverses a block's rows in place, given the block's size and a row's length
 * in bytes; with an odd row count the middle row stays put.
 */
#include "shell/taskbar_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FlipCase {
    std::vector<uint32_t> rows;  // two pixels a row
    std::vector<uint32_t> flipped;
};

const FlipCase kFlips[] = {
    {{1, 2}, {1, 2}},
    {{1, 2, 3, 4}, {3, 4, 1, 2}},
    {{1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
    {{1, 2, 3, 4, 5, 6, 7, 8}, {7, 8, 5, 6, 3, 4, 1, 2}},
};

TEST(FlipRows, ReversesTheRowsAndKeepsAMiddleRow) {
    for (const auto& c : kFlips) {
        std::vector<uint32_t> block = c.rows;
        // A row is 8 bytes, two 32-bit pixels, and the size is the pixel count times 4.
        flipRows(block.data(), block.size() * 4, 8);
        EXPECT_EQ(block, c.flipped) << c.rows.size() / 2 << " rows";
    }
}

TEST(FlipRows, LeavesABlockShorterThanARowAlone) {
    std::vector<uint32_t> block{1, 2};
    flipRows(block.data(), 4, 8);
    // A row length of zero also leaves the block alone.
    flipRows(block.data(), 8, 0);
    EXPECT_EQ(block, (std::vector<uint32_t>{1, 2}));
}

}  // namespace
