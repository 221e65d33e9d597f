// The game's text: a stroke font of up to 30 line segments per character on a 3 by 5
// grid, laid out in fixed cells and compiled once into a display list.
#include "render/text_box.h"

#include <GL/gl.h>

// Stroke masks by character code, eight codes to a row. Bit b selects segmentTable[b].
// Lower-case letters are upper-cased before lookup, so their own entries stay empty.
const uint32_t glyphTable[128] = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  //   0-  7
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  //   8- 15
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  //  16- 23
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  //  24- 31
    0x00000000, 0x01000820, 0x00000120, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000020,  //  32- 39  !"#$%&'
    0x00810208, 0x02102080, 0x00000000, 0x00000000, 0x00400000, 0x0000C000, 0x00C00000, 0x00441100,  //  40- 47 ()*+,-./
    0x02933288, 0x31040828, 0x3022A10A, 0x1210A081, 0x0104CA08, 0x38084207, 0x38294207, 0x01041103,  //  48- 55 01234567
    0x3831E307, 0x3810E307, 0x01000800, 0x00400800, 0x00000000, 0x00000000, 0x00000000, 0x01001107,  //  56- 63 89:;<=>?
    0x00000000, 0x0831E30A, 0x38295285, 0x30210207, 0x12312285, 0x30214207, 0x00214207, 0x12318307,  //  64- 71 @ABCDEFG
    0x0831E304, 0x31040823, 0x12302102, 0x08295304, 0x30210204, 0x08312B27, 0x08312285, 0x38312307,  //  72- 79 HIJKLMNO
    0x00215285, 0x16312307, 0x0829E285, 0x3810C207, 0x01040823, 0x38312304, 0x12312304, 0x13352304,  //  80- 87 PQRSTUVW
    0x082A1504, 0x01041504, 0x30221103, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x30000000,  //  88- 95 XYZ[\]^_
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  //  96-103 `abcdefg
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  // 104-111 hijklmno
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  // 112-119 pqrstuvw
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,  // 120-127 xyz{|}~
};

// The strokes of the glyph grid as (column, row) start and end points; column 0..2 runs
// right, row 0..4 runs down from the top of the glyph.
const Stroke segmentTable[30] = {
    {0, 0, 1, 0},  //  0
    {1, 0, 2, 0},  //  1
    {0, 0, 0, 1},  //  2
    {0, 1, 1, 0},  //  3
    {0, 0, 1, 1},  //  4
    {1, 0, 1, 1},  //  5
    {1, 1, 2, 0},  //  6
    {1, 0, 2, 1},  //  7
    {2, 0, 2, 1},  //  8
    {0, 1, 0, 2},  //  9
    {0, 1, 1, 2},  // 10
    {1, 1, 1, 2},  // 11
    {1, 2, 2, 1},  // 12
    {2, 1, 2, 2},  // 13
    {0, 2, 1, 2},  // 14
    {1, 2, 2, 2},  // 15
    {0, 2, 0, 3},  // 16
    {0, 3, 1, 2},  // 17
    {1, 2, 1, 3},  // 18
    {1, 2, 2, 3},  // 19
    {2, 2, 2, 3},  // 20
    {0, 3, 0, 4},  // 21
    {0, 4, 1, 3},  // 22
    {0, 3, 1, 4},  // 23
    {1, 3, 1, 4},  // 24
    {1, 4, 2, 3},  // 25
    {1, 3, 2, 4},  // 26
    {2, 3, 2, 4},  // 27
    {0, 4, 1, 4},  // 28
    {1, 4, 2, 4},  // 29
};

namespace {

constexpr int kStrokeCount = 30;
// A scrolling box rises this many units per second of its life.
constexpr double kScrollSecondsPerUnit = 30.0;
// Each fading copy of a scrolling box trails the one above it by this much.
constexpr double kTrailOffset = 1.0 / 350.0;

double cellWidthOf(int charsPerLine, Vec3 topLeft, Vec3 bottomRight) {
    return (double(bottomRight.x) - double(topLeft.x)) / charsPerLine;
}

// Glyph size S: a glyph spans two grid units across and four down, S = 4 units.
double gridUnitOf(double cellWidth) { return 2.0 * (cellWidth - cellWidth / 3.75) / 4.0; }

void drawGlyph(unsigned char c, GlyphOrigin origin, double u) {
    const uint32_t mask = glyphMask(c);
    for (int b = 0; b < kStrokeCount; ++b) {
        if ((mask & (uint32_t(1) << b)) == 0) continue;
        const Stroke& s = segmentTable[b];
        glVertex2f(float(origin.x + s.startColumn * u), float(origin.y - s.startRow * u));
        glVertex2f(float(origin.x + s.endColumn * u), float(origin.y - s.endRow * u));
    }
}

void pushIdentityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Expects the modelview matrix to be the current one, as pushIdentityMatrices leaves it.
void popIdentityMatrices(GLint matrixMode) {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
}

}  // namespace

uint32_t glyphMask(unsigned char c) {
    if (c >= 128) return 0;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    return glyphTable[c];
}

GlyphOrigin glyphOrigin(int index, int charsPerLine, Vec3 topLeft, Vec3 bottomRight) {
    const double cellWidth = cellWidthOf(charsPerLine, topLeft, bottomRight);
    const double margin = cellWidth / 7.5;
    const unsigned line = unsigned(index) / unsigned(charsPerLine);
    const unsigned cell = unsigned(index) - line * unsigned(charsPerLine);
    return {float(double(topLeft.x) + cell * cellWidth + margin),
            float(double(topLeft.y) - (2.0 * line * cellWidth + margin))};
}

TextBox::TextBox(const char* text, int charsPerLine, Vec3 topLeft, Vec3 bottomRight, double lifetime,
                 int screenSpace, int scrolling)
    : Object(CategoryPassive, 0),
      topLeft(topLeft),
      bottomRight(bottomRight),
      text_(text != nullptr ? text : ""),
      charsPerLine_(charsPerLine),
      screenSpace(screenSpace),
      scrolling(scrolling),
      lifetime(lifetime) {}

TextBox::~TextBox() {
    if (displayList != 0) glDeleteLists(displayList, 1);
}

int TextBox::update(double dt) {
    elapsed += dt;
    // Reaching the lifetime exactly keeps the box; only passing it removes it.
    return elapsed > lifetime ? UpdateDestroy : UpdateKeep;
}

// The strokes of the box with its depth and matrix handling: the body of the display
// list, or drawn as it goes when no list could be had.
void TextBox::emit(int matrixMode) {
    const bool ownMatrices = screenSpace != 0 && scrolling == 0;
    glDisable(GL_DEPTH_TEST);
    if (ownMatrices) {
        pushIdentityMatrices();
        glColor3f(0.0f, 1.0f, 0.0f);
    }
    glBegin(GL_LINES);
    // An empty text has no cells, so the cell width is never needed.
    if (!text_.empty()) {
        const double u = gridUnitOf(cellWidthOf(charsPerLine_, topLeft, bottomRight));
        for (size_t i = 0; i < text_.size(); ++i) {
            drawGlyph(static_cast<unsigned char>(text_[i]), glyphOrigin(int(i), charsPerLine_, topLeft, bottomRight),
                      u);
        }
    }
    glEnd();
    if (ownMatrices) popIdentityMatrices(matrixMode);
    glEnable(GL_DEPTH_TEST);
}

void TextBox::compile() {
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    displayList = glGenLists(1);
    if (displayList == 0) return;
    glNewList(displayList, GL_COMPILE);
    emit(matrixMode);
    glEndList();
}

void TextBox::replay() {
    if (displayList != 0) {
        glCallList(displayList);
        return;
    }
    // Without a list the box draws its strokes directly, every frame.
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    emit(matrixMode);
}

void TextBox::draw() {
    GLint matrixMode = GL_MODELVIEW;
    if (scrolling != 0) glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (displayList == 0) compile();
    if (scrolling == 0) {
        replay();
    } else {
        if (screenSpace != 0) pushIdentityMatrices();
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        glTranslated(0.0, elapsed / kScrollSecondsPerUnit, 0.0);
        replay();
        glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
        glTranslated(0.0, -kTrailOffset, 0.0);
        replay();
        glColor4f(0.0f, 1.0f, 0.0f, 0.25f);
        glTranslated(0.0, -kTrailOffset, 0.0);
        replay();
        glTranslated(0.0, -elapsed / kScrollSecondsPerUnit + 2.0 * kTrailOffset, 0.0);
        if (screenSpace != 0) popIdentityMatrices(matrixMode);
    }
    glDisable(GL_BLEND);
}
