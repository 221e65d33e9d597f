#include "render/text_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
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

// The stroke font drawn by hand. A glyph is a picture 5 characters wide and 9 high: the
// grid's points sit on the even places, '+' where a stroke ends and ' ' where none does,
// and the strokes between them are drawn as - | / \ (X where a cell has both diagonals).
constexpr int kPictureWidth = 5;
constexpr int kPictureHeight = 9;
using Picture = std::array<std::string, kPictureHeight>;

// A stroke as a picture shows it: its mark and where the mark stands.
struct PictureStroke {
    int x, y;
    char mark;
    bool operator==(const PictureStroke&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const PictureStroke& s) {
        return out << "'" << s.mark << "' at " << s.x << ", " << s.y;
    }
};

// Pictures of glyphs side by side, one column of space between them.
struct GlyphSheet {
    const char* characters;
    const char* rows;
};

// Every stroke of the grid: horizontals on rows 0, 2 and 4, verticals everywhere, both
// diagonals in the corner cells and the diagonal towards the middle in the others. A
// stroke's bit in a mask is its place in reading order, top row first, left to right,
// with '/' before '\' in a cell that has both.
const GlyphSheet kGrid = {"#", R"(
+-+-+
|X|X|
+ + +
|\|/|
+-+-+
|/|\|
+ + +
|X|X|
+-+-+
)"};

// Every character the font draws; all other codes below 128 draw nothing.
const GlyphSheet kFont[] = {
    {"!\"'(),-./:;?_", R"(
  +     + +   +     +     +                         +             +-+-+
  |     | |   |    /       \                        |             |   |
  +     + +   +   +         +                       +   +     +   +   +
  |               |         |                      /    |     |      /
  +               +         +       +-+-+         +     +     +     +
                  |         |                     |
  +               +         +   +         + +     +     +     +     +
  |                \       /   /           X     /      |    /      |
  +                 +     +   +           + +   +       +   +       +   +-+-+
)"},
    {"0123456789", R"(
  +     +     +-+ +-+     +   +-+-+ +-+-+ +-+-+ +-+-+ +-+-+
 / \   /|    /  |    \   /    |     |         | |   | |   |
+   + + +   +   +     + + +   +     +         + +   + +   +
|  /|   |       |     | | |   |     |        /  |   | |   |
+ + +   +     +-+   +-+ +-+-+ +-+   +-+     +   +-+-+ +-+-+
|/  |   |    /        |   |      \  |  \    |   |   |     |
+   +   +   +         +   +       + +   +   +   +   +     +
 \ /    |   |        /    |       | |   |   |   |   |     |
  +   +-+-+ +-+-+ +-+     +   +-+-+ +-+-+   +   +-+-+ +-+-+
)"},
    {"ABCDEFGHIJKLM", R"(
  +-+ +-+   +-+-+ +-+   +-+-+ +-+-+ +-+-+ +   + +-+-+   +-+ +   + +     +-+-+
 /  | |  \  |     |  \  |     |     |   | |   |   |       | |   | |     | | |
+   + +   + +     +   + +     +     +   + +   +   +       + +   + +     + + +
|   | |  /  |     |   | |     |     |     |   |   |       | |  /  |     | | |
+-+-+ +-+   +     +   + +-+   +-+   + +-+ +-+-+   +       + +-+   +     + + +
|   | |  \  |     |   | |     |     |   | |   |   |       | |  \  |     |   |
+   + +   + +     +   + +     +     +   + +   +   +   +   + +   + +     +   +
|   | |   | |     |  /  |     |     |  /  |   |   |   |  /  |   | |     |   |
+   + +-+-+ +-+-+ +-+   +-+-+ +     +-+   +   + +-+-+ +-+   +   + +-+-+ +   +
)"},
    {"NOPQRSTUVWXYZ", R"(
+-+   +-+-+ +-+   +-+-+ +-+   +-+-+ +-+-+ +   + +   + +   + +   + +   + +-+-+
|  \  |   | |  \  |   | |  \  |       |   |   | |   | |   | |   | |   |     |
+   + +   + +   + +   + +   + +       +   +   + +   + +   + +   + +   +     +
|   | |   | |  /  |   | |   | |       |   |   | |   | |   |  \ /   \ /     /
+   + +   + +-+   +   + +-+-+ +-+-+   +   +   + +   + + + +   +     +     +
|   | |   | |     |   | |  \      |   |   |   | |   | | | |  / \    |    /
+   + +   + +     + + + +   +     +   +   +   + +   + + + + +   +   +   +
|   | |   | |     |  X  |   |     |   |   |   | |  /  | |/  |   |   |   |
+   + +-+-+ +     +-+ + +   + +-+-+   +   +-+-+ +-+   +-+   +   +   +   +-+-+
)"},
};

std::vector<std::string> linesOf(const char* rows) {
    std::vector<std::string> lines;
    std::string line;
    // A sheet's text starts on the line after its opening quote.
    if (rows[0] != '\n') {
        ADD_FAILURE() << "a sheet starts on its own line";
        return lines;
    }
    for (const char* p = rows + 1; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The glyph pictures of a sheet by character; a malformed sheet fails the test.
std::map<char, Picture> readSheet(const GlyphSheet& sheet) {
    std::map<char, Picture> pictures;
    const std::string characters = sheet.characters;
    std::vector<std::string> lines = linesOf(sheet.rows);
    EXPECT_EQ(lines.size(), size_t(kPictureHeight)) << "sheet " << characters;
    lines.resize(kPictureHeight);
    const size_t width = characters.size() * (kPictureWidth + 1) - 1;
    for (std::string& line : lines) {
        EXPECT_LE(line.size(), width) << "sheet " << characters << ": " << line;
        // Spaces at the ends of lines are not kept.
        line.resize(width, ' ');
    }
    for (size_t i = 0; i < characters.size(); ++i) {
        const size_t left = i * (kPictureWidth + 1);
        Picture picture;
        for (int y = 0; y < kPictureHeight; ++y) {
            picture[y] = lines[y].substr(left, kPictureWidth);
            if (i + 1 < characters.size()) {
                EXPECT_EQ(lines[y][left + kPictureWidth], ' ') << "sheet " << characters << " row " << y;
            }
        }
        EXPECT_TRUE(pictures.emplace(characters[i], picture).second) << "drawn twice: " << characters[i];
    }
    return pictures;
}

// The two points a mark joins, as picture places.
std::array<std::pair<int, int>, 2> endsOf(const PictureStroke& s) {
    switch (s.mark) {
        case '-': return {{{s.x - 1, s.y}, {s.x + 1, s.y}}};
        case '|': return {{{s.x, s.y - 1}, {s.x, s.y + 1}}};
        case '/': return {{{s.x - 1, s.y + 1}, {s.x + 1, s.y - 1}}};
        default: return {{{s.x - 1, s.y - 1}, {s.x + 1, s.y + 1}}};
    }
}

// The strokes of a picture in reading order. A mark out of its place, or a point that is
// not '+' exactly where strokes end, fails the test.
std::vector<PictureStroke> strokesOf(const Picture& picture, char character) {
    std::vector<PictureStroke> strokes;
    std::set<std::pair<int, int>> ends;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const char c = picture[y][x];
            const bool oddX = x % 2 != 0, oddY = y % 2 != 0;
            std::string marks;
            if (c == 'X' && oddX && oddY) {
                marks = "/\\";
            } else if ((c == '-' && oddX && !oddY) || (c == '|' && !oddX && oddY) ||
                       ((c == '/' || c == '\\') && oddX && oddY)) {
                marks = c;
            } else if (c != ' ' && !(c == '+' && !oddX && !oddY)) {
                ADD_FAILURE() << "'" << c << "' out of place at " << x << ", " << y << " in " << character;
            }
            for (char mark : marks) {
                strokes.push_back({x, y, mark});
                for (const auto& end : endsOf(strokes.back())) ends.insert(end);
            }
        }
    }
    for (int y = 0; y < kPictureHeight; y += 2) {
        for (int x = 0; x < kPictureWidth; x += 2) {
            EXPECT_EQ(picture[y][x], ends.count({x, y}) != 0 ? '+' : ' ')
                << "point " << x << ", " << y << " of " << character;
        }
    }
    return strokes;
}

std::vector<PictureStroke> gridStrokes() { return strokesOf(readSheet(kGrid).at('#'), '#'); }

uint32_t maskOf(const Picture& picture, char character, const std::vector<PictureStroke>& grid) {
    uint32_t mask = 0;
    for (const PictureStroke& s : strokesOf(picture, character)) {
        const auto found = std::find(grid.begin(), grid.end(), s);
        if (found == grid.end()) {
            ADD_FAILURE() << s << " of " << character << " is no stroke of the grid";
            continue;
        }
        mask |= uint32_t(1) << (found - grid.begin());
    }
    return mask;
}

// A mask drawn as a picture, to show what the game would draw.
std::string drawn(uint32_t mask, const std::vector<PictureStroke>& grid) {
    Picture picture;
    picture.fill(std::string(kPictureWidth, ' '));
    for (size_t b = 0; b < grid.size(); ++b) {
        if ((mask & (uint32_t(1) << b)) == 0) continue;
        char& at = picture[grid[b].y][grid[b].x];
        at = at == ' ' ? grid[b].mark : 'X';
        for (const auto& [x, y] : endsOf(grid[b])) picture[y][x] = '+';
    }
    std::string text;
    for (const std::string& row : picture) text += "|" + row + "|\n";
    if ((mask >> grid.size()) != 0) text += "and bits beyond the grid\n";
    return text;
}

TEST(TextBoxFont, TheThirtyStrokesAreTheGridsInReadingOrder) {
    const std::vector<PictureStroke> grid = gridStrokes();
    ASSERT_EQ(grid.size(), 30u);
    for (int b = 0; b < 30; ++b) {
        const Stroke& s = segmentTable[b];
        SCOPED_TRACE(testing::Message() << "stroke " << b);
        for (int column : {s.startColumn, s.endColumn}) {
            EXPECT_GE(column, 0);
            EXPECT_LE(column, 2);
        }
        for (int row : {s.startRow, s.endRow}) {
            EXPECT_GE(row, 0);
            EXPECT_LE(row, 4);
        }
        const int across = s.endColumn - s.startColumn, down = s.endRow - s.startRow;
        // Only neighbouring points are joined, so a stroke is known by its middle.
        EXPECT_LE(std::abs(across), 1);
        EXPECT_LE(std::abs(down), 1);
        const char mark = down == 0 ? '-' : across == 0 ? '|' : across * down > 0 ? '\\' : '/';
        EXPECT_EQ((PictureStroke{s.startColumn + s.endColumn, s.startRow + s.endRow, mark}), grid[b])
            << "the table joins (" << s.startColumn << ", " << s.startRow << ") and (" << s.endColumn << ", "
            << s.endRow << ")";
    }
}

TEST(TextBoxFont, EveryCharacterHasTheStrokesOfItsPicture) {
    const std::vector<PictureStroke> grid = gridStrokes();
    ASSERT_EQ(grid.size(), 30u);
    std::map<char, Picture> font;
    for (const GlyphSheet& sheet : kFont) {
        for (const auto& [character, picture] : readSheet(sheet)) {
            EXPECT_TRUE(font.emplace(character, picture).second) << "drawn twice: " << character;
        }
    }
    for (int code = 0; code < 128; ++code) {
        const auto found = font.find(char(code));
        const uint32_t expected = found != font.end() ? maskOf(found->second, char(code), grid) : 0;
        if (found != font.end()) {
            EXPECT_NE(expected, 0u) << "an empty picture for " << char(code);
        }
        EXPECT_EQ(glyphTable[code], expected) << "code " << code << " ('" << char(code) << "') is drawn\n"
                                              << drawn(glyphTable[code], grid) << "but should be\n"
                                              << drawn(expected, grid);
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
