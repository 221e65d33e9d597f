// A block of text in the game's own stroke font: menu items, labels, pages, notices.
// The text is laid out in fixed cells, compiled once into a display list and replayed.
#pragma once

#include <cstdint>
#include <string>

#include "world/object.h"

// Labels, menu items and screens stay until they are replaced or their World is cleared:
// a day is longer than any of them is shown.
constexpr double kLabelLifetimeSeconds = 86400.0;

class TextBox : public Object {
public:
    TextBox(const char* text, int charsPerLine, Vec3 topLeft, Vec3 bottomRight, double lifetime, int screenSpace,
            int scrolling);
    ~TextBox() override;

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return topLeft; }
    void hit() override { elapsed = lifetime; }

    const std::string& text() const { return text_; }
    int charsPerLine() const { return charsPerLine_; }
    Vec3 bottomRightCorner() const { return bottomRight; }
    double elapsedSeconds() const { return elapsed; }
    double lifetimeSeconds() const { return lifetime; }
    bool isScreenSpace() const { return screenSpace != 0; }
    bool isScrolling() const { return scrolling != 0; }
    bool hasDisplayList() const { return displayList != 0; }

private:
    void compile();
    void emit(int matrixMode);
    void replay();

    Vec3 topLeft;
    Vec3 bottomRight;
    std::string text_;
    int32_t charsPerLine_;
    int32_t screenSpace;
    int32_t scrolling;
    double elapsed = 0.0;
    double lifetime;
    uint32_t displayList = 0;
};

// The stroke font: a mask of strokes for each character code below 128, and the 30
// strokes of the 3 by 5 glyph grid as (column, row) start and end points.
struct Stroke {
    int startColumn, startRow, endColumn, endRow;
};
extern const uint32_t glyphTable[128];
extern const Stroke segmentTable[30];

// The strokes of one character; codes of 128 and above have none.
uint32_t glyphMask(unsigned char c);

// Where the glyph of character index i of a box starts, as the layout places it.
struct GlyphOrigin {
    float x, y;
};
GlyphOrigin glyphOrigin(int index, int charsPerLine, Vec3 topLeft, Vec3 bottomRight);
