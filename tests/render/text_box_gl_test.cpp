#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "render/text_box.h"
#include "tests/support/gl_fixture.h"

namespace {

class TextBoxGl : public GlFixture {
protected:
    // Window pixel of a point in normalised device coordinates.
    static int px(double x) { return int((x + 1.0) * kWidth / 2); }
    static int py(double y) { return int((y + 1.0) * kHeight / 2); }

    // Lit pixels in a small square around an NDC point.
    int litAround(double x, double y, int half = 3) { return litCount(px(x) - half, py(y) - half, 2 * half + 1, 2 * half + 1); }

    // Lit pixels of the whole window outside an NDC rectangle (widened by a pixel margin).
    int litOutside(double left, double top, double right, double bottom, int margin = 3) {
        const int x0 = px(left) - margin, x1 = px(right) + margin;
        const int y0 = py(bottom) - margin, y1 = py(top) + margin;
        return litCount(0, 0, kWidth, kHeight) - litCount(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    static std::array<GLfloat, 16> matrix(GLenum which) {
        std::array<GLfloat, 16> m{};
        glGetFloatv(which, m.data());
        return m;
    }
    static GLint matrixMode() {
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        return mode;
    }
};

// One character filling a cell of width 1: grid unit u = 2 (1 - 1/3.75) / 4 and the
// glyph's top-left point a margin of 1/7.5 in from the box's corner.
constexpr double kCell = 1.0;
constexpr double kUnit = 2.0 * (kCell - kCell / 3.75) / 4.0;
constexpr double kMargin = kCell / 7.5;
const Vec3 kBigTopLeft(-0.5f, 0.9f, 0);
const Vec3 kBigBottomRight(0.5f, -1, 0);
constexpr double kOriginX = -0.5 + kMargin;
constexpr double kOriginY = 0.9 - kMargin;

double gridX(double column) { return kOriginX + column * kUnit; }
double gridY(double row) { return kOriginY - row * kUnit; }

TEST_F(TextBoxGl, LDrawsItsLeftEdgeAndFootInGreenAndNothingElse) {
    TextBox box("L", 1, kBigTopLeft, kBigBottomRight, 100, 1, 0);
    box.draw();
    // Down the left column and along the bottom row.
    for (double row : {0.5, 1.5, 2.5, 3.5}) EXPECT_GT(litAround(gridX(0), gridY(row)), 0) << row;
    for (double column : {0.5, 1.5}) EXPECT_GT(litAround(gridX(column), gridY(4)), 0) << column;
    // The strokes are pure green.
    const auto edge = readRgb(px(gridX(0)) - 2, py(gridY(2.5)), 5, 1);
    int greenest = 0;
    for (size_t i = 0; i < edge.size(); i += 3) {
        EXPECT_EQ(edge[i], 0);
        EXPECT_EQ(edge[i + 2], 0);
        greenest = std::max(greenest, int(edge[i + 1]));
    }
    EXPECT_GT(greenest, 200);
    // No top bar, no middle bar, no right side.
    EXPECT_EQ(litAround(gridX(1.5), gridY(0)), 0);
    EXPECT_EQ(litAround(gridX(1.5), gridY(2)), 0);
    EXPECT_EQ(litAround(gridX(2), gridY(1.5)), 0);
    EXPECT_EQ(litAround(gridX(2), gridY(3.5)), 0);
    EXPECT_EQ(litAround(gridX(1), gridY(1)), 0);
}

TEST_F(TextBoxGl, TDrawsItsTopBarAndStemOnly) {
    TextBox box("T", 1, kBigTopLeft, kBigBottomRight, 100, 1, 0);
    box.draw();
    for (double column : {0.25, 0.75, 1.25, 1.75}) EXPECT_GT(litAround(gridX(column), gridY(0)), 0) << column;
    for (double row : {0.5, 1.5, 2.5, 3.5}) EXPECT_GT(litAround(gridX(1), gridY(row)), 0) << row;
    EXPECT_EQ(litAround(gridX(0), gridY(2.5)), 0);
    EXPECT_EQ(litAround(gridX(2), gridY(2.5)), 0);
    EXPECT_EQ(litAround(gridX(0.5), gridY(4)), 0);
    EXPECT_EQ(litAround(gridX(1.5), gridY(2)), 0);
}

// Every stroke of the grid, sampled a quarter of the way along it (a point no other
// stroke passes near): lit exactly when the character's mask selects the stroke.
TEST_F(TextBoxGl, EveryGlyphLightsExactlyTheStrokesOfItsMask) {
    const std::string kChars = "LT-A8W0/?MXK";
    for (char c : kChars) {
        resetState();
        TextBox box(std::string(1, c).c_str(), 1, kBigTopLeft, kBigBottomRight, 100, 1, 0);
        box.draw();
        const uint32_t mask = glyphTable[static_cast<unsigned char>(c)];
        for (int b = 0; b < 30; ++b) {
            const Stroke& s = segmentTable[b];
            const double column = s.startColumn + 0.25 * (s.endColumn - s.startColumn);
            const double row = s.startRow + 0.25 * (s.endRow - s.startRow);
            const bool lit = litAround(gridX(column), gridY(row), 2) > 0;
            EXPECT_EQ(lit, (mask >> b & 1u) != 0) << c << " stroke " << b;
        }
        EXPECT_EQ(litOutside(gridX(0), gridY(0), gridX(2), gridY(4)), 0) << c;
    }
}

TEST_F(TextBoxGl, SmallLettersLookLikeCapitals) {
    TextBox capitals("ZARVIK", 6, Vec3(-0.9f, 0.5f, 0), Vec3(0.9f, 0, 0), 100, 1, 0);
    capitals.draw();
    const auto expected = readRgb(0, 0, kWidth, kHeight);
    resetState();
    TextBox small("zarvik", 6, Vec3(-0.9f, 0.5f, 0), Vec3(0.9f, 0, 0), 100, 1, 0);
    small.draw();
    EXPECT_GT(litCount(0, 0, kWidth, kHeight), 500);
    EXPECT_TRUE(readRgb(0, 0, kWidth, kHeight) == expected);
}

TEST_F(TextBoxGl, CharactersTakeTheirCellsAndWrapByCountAlone) {
    // Cells of 0.45: u = 0.165, margin 0.06; a dash sits on row 2 of its cell.
    TextBox box("-\n-", 2, Vec3(-0.9f, 0.9f, 0), Vec3(0, 0, 0), 100, 1, 0);
    box.draw();
    const double dashX = -0.9 + 0.06 + 0.165;
    EXPECT_GT(litAround(dashX, 0.9 - 0.06 - 0.33), 0);
    // The newline is an empty cell; the second dash starts the next line, two cells down.
    EXPECT_GT(litAround(dashX, 0.9 - 0.9 - 0.06 - 0.33), 0);
    EXPECT_EQ(litOutside(-0.9, 0.9, -0.45, -0.9 + 0.45), 0);
    EXPECT_EQ(litCount(px(-0.45), py(0.0), px(0.0) - px(-0.45), py(0.9) - py(0.0)), 0);
}

TEST_F(TextBoxGl, ABoxWithoutFlagsDrawsInTheCallersColourAndPlace) {
    glColor3f(1, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.5f, 0, 0);
    // The corners' z plays no part: the strokes lie in the plane z = 0.
    TextBox box("-", 1, Vec3(-0.5f, 0.9f, 5), Vec3(0.5f, -1, 5), 100, 0, 0);
    box.draw();
    const auto dash = readRgb(px(gridX(1) + 0.5), py(gridY(2)) - 2, 1, 5);
    int reddest = 0;
    for (size_t i = 0; i < dash.size(); i += 3) {
        EXPECT_EQ(dash[i + 1], 0);
        reddest = std::max(reddest, int(dash[i]));
    }
    EXPECT_GT(reddest, 200);
    EXPECT_EQ(litAround(gridX(0.25), gridY(2)), 0);
    EXPECT_EQ(litOutside(gridX(0) + 0.5, gridY(2), gridX(2) + 0.5, gridY(2)), 0);
}

TEST_F(TextBoxGl, AScreenSpaceBoxIgnoresTheCallersMatricesAndRestoresThem) {
    glMatrixMode(GL_PROJECTION);
    glScalef(0.25f, 0.25f, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 0, 0);
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);
    TextBox box("-", 1, kBigTopLeft, kBigBottomRight, 100, 1, 0);
    box.draw();
    EXPECT_GT(litAround(gridX(1), gridY(2)), 0);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);

    // Replayed later, the list goes back to the mode it was compiled under.
    glMatrixMode(GL_PROJECTION);
    box.draw();
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
}

// A scrolling dash 0.75 wide: margin 0.1, row 2 at 0.65 below the top. The top is
// chosen so the dash lies on the middle of pixel row 350, then rises 1/30 per second.
TEST_F(TextBoxGl, AScrollingBoxRisesWithTwoFadingCopiesAndLeavesEverythingAsFound) {
    const float top = float(0.5 / 350 + 0.65);
    TextBox box("-", 1, Vec3(-0.375f, top, 0), Vec3(0.375f, -1, 0), 3600, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(0, 0.5f, 0);
    glMatrixMode(GL_MODELVIEW);
    glScalef(2, 2, 1);
    glMatrixMode(GL_PROJECTION);
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);

    EXPECT_EQ(box.update(15.0), UpdateKeep);
    box.draw();
    // 15 s rise half a unit: 175 pixel rows. The copies trail one and two rows below.
    EXPECT_GE(pixel(450, 525)[1], 250);
    EXPECT_NEAR(pixel(450, 524)[1], 128, 8);
    EXPECT_NEAR(pixel(450, 523)[1], 64, 8);
    EXPECT_EQ(pixel(450, 524)[0], 0);
    EXPECT_LE(pixel(450, 526)[1], 10);
    EXPECT_LE(pixel(450, 522)[1], 10);
    EXPECT_EQ(litCount(0, 0, kWidth, 500), 0);

    EXPECT_EQ(matrixMode(), GL_PROJECTION);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
}

TEST_F(TextBoxGl, AScrollingBoxInTheCallersSpaceUndoesItsOwnTranslations) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.1f, -0.2f, 0);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);
    TextBox box("ABOUT", 5, Vec3(-0.9f, 0, 0), Vec3(0.9f, 0, 0), 3600, 0, 1);
    box.update(7.25);
    box.draw();
    const auto after = matrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], modelview[i], 1e-6) << i;
    // Scrolling text is green whatever the caller's colour was.
    glColor3f(1, 0, 0);
    resetState();
    glColor3f(1, 0, 0);
    box.draw();
    EXPECT_GT(litCount(0, 0, kWidth, kHeight), 100);
    const auto d = readRgb(0, 0, kWidth, kHeight);
    for (size_t i = 0; i < d.size(); i += 3) ASSERT_EQ(d[i], 0) << "red at " << i / 3;
}

struct FlagsCase {
    const char* text;
    int charsPerLine, screenSpace, scrolling;
};

TEST_F(TextBoxGl, AfterDrawingBlendingIsOffAndTheDepthTestOn) {
    const FlagsCase kCases[] = {
        {"SCORE", 10, 1, 0}, {"SCORE", 10, 0, 0}, {"SCORE", 10, 1, 1}, {"SCORE", 10, 0, 1}, {"", 10, 1, 0},
    };
    for (const auto& c : kCases) {
        TextBox box(c.text, c.charsPerLine, Vec3(-0.9f, 0.9f, 0), Vec3(0.9f, 0, 0), 100, c.screenSpace, c.scrolling);
        for (int frame = 0; frame < 2; ++frame) {
            glEnable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            box.draw();
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.screenSpace << c.scrolling << " frame " << frame;
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.screenSpace << c.scrolling << " frame " << frame;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(TextBoxGl, AnEmptyTextDrawsNothingEvenWithNoCells) {
    for (int perLine : {0, 5}) {
        TextBox box("", perLine, Vec3(-0.9f, 0.9f, 0), Vec3(0.9f, 0, 0), 100, 1, 0);
        box.draw();
        box.draw();
        EXPECT_EQ(litCount(0, 0, kWidth, kHeight), 0) << perLine;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
}

TEST_F(TextBoxGl, ABoxThatGetsNoDisplayListStillDrawsLaterWithoutFailing) {
    TextBox box("L", 1, kBigTopLeft, kBigBottomRight, 100, 1, 0);
    // With no current context no list name can be had; the draw must simply pass.
    SDL_GL_MakeCurrent(window, nullptr);
    box.draw();
    EXPECT_FALSE(box.hasDisplayList());
    SDL_GL_MakeCurrent(window, context);
    resetState();
    box.draw();
    EXPECT_TRUE(box.hasDisplayList());
    EXPECT_GT(litAround(gridX(0), gridY(2.5)), 0);
}

}  // namespace
