#include "shell/bitmap_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Coverage rows drawn with '#' (full ink), '+' (exactly half), '.' (just under half) and
// ' ' (none), top row first; the bits glBitmap wants, bottom row first.
struct PackCase {
    const char* name;
    std::vector<std::string> rows;
    int pitch;  // bytes from one coverage row to the next, at least the width
    std::vector<uint8_t> bits;
};

uint8_t coverageOf(char c) {
    switch (c) {
        case '#': return 255;
        case '+': return 128;
        case '.': return 127;
        default: return 0;
    }
}

TEST(BitmapFont, GlyphRowsArePackedBottomFirstOneBitAPixelMostSignificantFirst) {
    const PackCase kCases[] = {
        {"one pixel", {"#"}, 1, {0x80}},
        {"half coverage counts, just under does not", {"+."}, 2, {0x80}},
        {"rows are turned over", {"#   ", "   #"}, 4, {0x10, 0x80}},
        {"a ninth pixel starts a second byte", {"#       #"}, 9, {0x80, 0x80}},
        {"the pitch may be wider than the glyph", {"##", " #"}, 5, {0x40, 0xC0}},
        {"a full row of eight", {"########", "#      #"}, 8, {0x81, 0xFF}},
    };
    for (const PackCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const int height = int(c.rows.size());
        const int width = int(c.rows[0].size());
        std::vector<uint8_t> coverage(size_t(c.pitch) * size_t(height), 255);  // padding is inked: never read
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) coverage[size_t(y * c.pitch + x)] = coverageOf(c.rows[size_t(y)][size_t(x)]);
        }
        // Stale bits in the output must not survive.
        std::vector<uint8_t> bits(c.bits.size(), 0xAA);
        packBitmapRows(coverage.data(), width, height, c.pitch, bits.data());
        EXPECT_EQ(bits, c.bits);
    }
}

}  // namespace
