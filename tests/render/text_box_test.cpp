#include "render/text_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Where a glyph should start, worked out by hand: cells of (right - left) / perLine,
// lines twice a cell apart, a margin of a cell / 7.5 from the cell's top-left corner.
struct OriginCase {
    int index, perLine;
    Vec3 topLeft, bottomRight;
    double x, y;
};

TEST(TextBoxLayout, PlacesCharactersInFixedCellsLineByLine) {
    const double m10 = 0.1 / 7.5;  // margin of a 0.1 cell
    const OriginCase kCases[] = {
        {0, 10, Vec3(-0.5f, 0.2f, 1), Vec3(0.5f, -1, 1), -0.5 + m10, 0.2 - m10},
        {9, 10, Vec3(-0.5f, 0.2f, 1), Vec3(0.5f, -1, 1), -0.5 + 0.9 + m10, 0.2 - m10},
        // Index 10 wraps to the start of the next line, two cells lower.
        {10, 10, Vec3(-0.5f, 0.2f, 1), Vec3(0.5f, -1, 1), -0.5 + m10, 0.2 - (0.2 + m10)},
        {23, 10, Vec3(-0.5f, 0.2f, 1), Vec3(0.5f, -1, 1), -0.5 + 0.3 + m10, 0.2 - (0.4 + m10)},
        // One cell to a line: every character starts a line of its own.
        {3, 1, Vec3(-0.9f, 0.9f, 0), Vec3(0.9f, 0, 0), -0.9 + 1.8 / 7.5, 0.9 - (3 * 3.6 + 1.8 / 7.5)},
        // Only the right edge of the second corner counts, whatever its y and z.
        {1, 2, Vec3(0, 0, 0), Vec3(1, 123, -7), 0.5 + 0.5 / 7.5, -0.5 / 7.5},
    };
    for (const auto& c : kCases) {
        const GlyphOrigin o = glyphOrigin(c.index, c.perLine, c.topLeft, c.bottomRight);
        EXPECT_NEAR(o.x, c.x, 1e-6) << "index " << c.index << " per line " << c.perLine;
        EXPECT_NEAR(o.y, c.y, 1e-6) << "index " << c.index << " per line " << c.perLine;
    }
}

TEST(TextBoxLayout, IsComputedInDoubleAndRoundedOnce) {
    // The game's own menu corner: 1 - 0.4 + 0.2 + 1/13 and cells of 1/13.
    const Vec3 topLeft(-0.5f, float(1 - 0.4 + 0.2 + 1.0 / 13), 1);
    const Vec3 bottomRight(0.5f, -1, 1);
    const double cell = (double(bottomRight.x) - double(topLeft.x)) / 13;
    for (int i : {0, 5, 12, 13, 20}) {
        const GlyphOrigin o = glyphOrigin(i, 13, topLeft, bottomRight);
        const int line = i / 13, column = i % 13;
        EXPECT_EQ(o.x, float(double(topLeft.x) + column * cell + cell / 7.5)) << i;
        EXPECT_EQ(o.y, float(double(topLeft.y) - (2.0 * line * cell + cell / 7.5))) << i;
    }
}

TEST(TextBoxFont, LowerCaseDrawsAsCapitalsAndHighCodesDrawNothing) {
    for (int c = 'a'; c <= 'z'; ++c) {
        EXPECT_NE(glyphMask(static_cast<unsigned char>(c)), 0u) << char(c);
        EXPECT_EQ(glyphMask(static_cast<unsigned char>(c)), glyphTable[c - 'a' + 'A']) << char(c);
        // The table itself keeps no entries for small letters.
        EXPECT_EQ(glyphTable[c], 0u) << char(c);
    }
    for (int c = 128; c < 256; ++c) EXPECT_EQ(glyphMask(static_cast<unsigned char>(c)), 0u) << c;
    for (unsigned char c : {' ', '\n', '\0', '#', '*', '@', '[', '`', '{', '~'}) EXPECT_EQ(glyphMask(c), 0u) << int(c);
    for (unsigned char c : {'0', '9', '!', '?', '_', '-', '.', 'A', 'Z'}) {
        EXPECT_EQ(glyphMask(c), glyphTable[c]) << c;
        EXPECT_NE(glyphMask(c), 0u) << c;
    }
}

TEST(TextBoxFont, MasksUseOnlyTheThirtyStrokesAndStrokesStayOnTheGrid) {
    int drawn = 0;
    for (uint32_t mask : glyphTable) {
        EXPECT_EQ(mask >> 30, 0u);
        if (mask != 0) ++drawn;
    }
    EXPECT_EQ(drawn, 49);
    for (const Stroke& s : segmentTable) {
        EXPECT_GE(s.startColumn, 0);
        EXPECT_LE(s.startColumn, 2);
        EXPECT_GE(s.endColumn, 0);
        EXPECT_LE(s.endColumn, 2);
        EXPECT_GE(s.startRow, 0);
        EXPECT_LE(s.startRow, 4);
        EXPECT_GE(s.endRow, 0);
        EXPECT_LE(s.endRow, 4);
        // Every stroke joins neighbouring grid points.
        EXPECT_LE(std::abs(s.endColumn - s.startColumn), 1);
        EXPECT_LE(std::abs(s.endRow - s.startRow), 1);
        EXPECT_FALSE(s.startColumn == s.endColumn && s.startRow == s.endRow);
    }
}

TEST(TextBox, IsAPassiveObjectAtItsTopLeftCorner) {
    TextBox box("CLICK TO CONTINUE", 17, Vec3(-0.5f, -0.5f, 1), Vec3(0.5f, -1, 1), 1000, 1, 0);
    EXPECT_EQ(box.category, CategoryPassive);
    EXPECT_EQ(box.collidesWith, 0);
    EXPECT_EQ(box.position(), Vec3(-0.5f, -0.5f, 1));
    EXPECT_EQ(box.text(), "CLICK TO CONTINUE");
    EXPECT_EQ(box.elapsedSeconds(), 0.0);
    EXPECT_FALSE(box.hasDisplayList());
}

TEST(TextBox, KeepsItsOwnCopyOfTheText) {
    char buffer[] = "LEVEL 1";
    TextBox box(buffer, 10, Vec3(-0.9f, 0.93f, 1), Vec3(0.9f, -1, 1), 86400, 1, 0);
    buffer[6] = '2';
    EXPECT_EQ(box.text(), "LEVEL 1");
}

// Updates of one box and what each returns.
struct LifetimeCase {
    const char* name;
    double lifetime;
    std::vector<double> steps;
    std::vector<int> results;
};

TEST(TextBox, ExpiresOnlyOnceItsTimeIsStrictlyOver) {
    const int K = UpdateKeep, D = UpdateDestroy;
    const LifetimeCase kCases[] = {
        {"reaching the lifetime keeps", 1.0, {0.25, 0.75}, {K, K}},
        {"passing it removes", 1.0, {0.25, 0.75, 1.0 / 128}, {K, K, D}},
        {"one long step past it", 3.0, {3.5}, {D}},
        {"a zero lifetime survives no time", 0.0, {0.0, 0.0, 1.0 / 128}, {K, K, D}},
        {"no time passing never expires", 0.5, {0.0, 0.0, 0.0}, {K, K, K}},
    };
    for (const auto& c : kCases) {
        TextBox box("X", 1, Vec3(0, 0, 0), Vec3(1, 0, 0), c.lifetime, 1, 0);
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(box.update(c.steps[i]), c.results[i]) << c.name << " " << i;
    }
}

TEST(TextBox, AfterAHitAZeroStepKeepsAndTheNextPositiveStepRemoves) {
    TextBox box("GAME PAUSED", 24, Vec3(-0.5f, 23.0f / 24, 1), Vec3(0.5f, -1.0f / 24, 1), 86400, 1, 0);
    EXPECT_EQ(box.update(1.0 / 128), UpdateKeep);
    box.hit();
    EXPECT_EQ(box.elapsedSeconds(), 86400.0);
    EXPECT_EQ(box.update(0.0), UpdateKeep);
    EXPECT_EQ(box.update(0.0), UpdateKeep);
    EXPECT_EQ(box.update(1.0 / 128), UpdateDestroy);
}

}  // namespace
