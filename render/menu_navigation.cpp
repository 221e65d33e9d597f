#include "render/menu_navigation.h"

#include <GL/gl.h>

#include "core/controls.h"

namespace {

// The frame stands a little off the text line: its glyphs fill the upper part of a line
// two cells high, so the frame reaches a fifth of a cell above the line and stops a
// little short of its foot.
constexpr double kFrameAboveCells = 0.25;
constexpr double kFrameBelowCells = 1.85;
constexpr double kFrameSideCells = 0.15;

int wrapped(int value, int count) { return ((value % count) + count) % count; }

// The place of the row that holds something, nearest the column; of two as near, the left.
int nearestInRow(int row, int column) {
    for (int distance = 0; distance < kEntryColumns; ++distance) {
        for (int c : {column - distance, column + distance}) {
            if (c < 0 || c >= kEntryColumns) continue;
            const int place = row * kEntryColumns + c;
            if (isEntryChoice(place)) return place;
        }
    }
    return row * kEntryColumns + column;
}

int movedPlace(int place, MenuMove move) {
    switch (move) {
        case MenuMove::Left:
        case MenuMove::Right: {
            const int step = move == MenuMove::Right ? 1 : -1;
            int next = place;
            do {
                next = wrapped(next + step, kEntryPlaces);
            } while (!isEntryChoice(next) && next != place);
            return next;
        }
        case MenuMove::Up:
        case MenuMove::Down: {
            const int row = wrapped(place / kEntryColumns + (move == MenuMove::Down ? 1 : -1), kEntryRows);
            return nearestInRow(row, place % kEntryColumns);
        }
    }
    return place;
}

}  // namespace

bool hasMenuHighlight(const GameContext& c) { return c.state == Menu || c.state == EnteringName; }

bool moveMenuHighlight(GameContext& c, MenuMove move) {
    if (!hasMenuHighlight(c)) return false;
    MenuHighlight& h = c.menuHighlight;
    if (c.state == Menu) {
        if (move == MenuMove::Up) h.band = wrapped(h.band - 1, kMenuBands);
        if (move == MenuMove::Down) h.band = wrapped(h.band + 1, kMenuBands);
    } else {
        // A place that holds nothing (never the game's own doing) is first put right.
        if (!isEntryChoice(h.place)) h.place = 0;
        h.place = movedPlace(h.place, move);
    }
    h.shown = true;
    return true;
}

AreaPoint choicePoint(const GameContext& c, ContentRect bounds) {
    if (c.state == Menu) return menuBandMiddle(wrapped(c.menuHighlight.band, kMenuBands), bounds);
    if (c.state == EnteringName) {
        const int place = c.menuHighlight.place;
        return entryPlaceMiddle(isEntryChoice(place) ? place : 0, bounds);
    }
    const CursorPoint centre = areaCentre(bounds);
    return AreaPoint{float(centre.x), float(centre.y)};
}

void drawMenuHighlight(const GameContext& c) {
    if (!c.menuHighlight.shown || !hasMenuHighlight(c)) return;
    ViewBox box;
    if (c.state == Menu) {
        box = menuItemBox(wrapped(c.menuHighlight.band, kMenuBands));
    } else {
        const int place = c.menuHighlight.place;
        if (!isEntryChoice(place)) return;
        box = entryPlaceBox(place);
    }
    // A line of text is two cells high.
    const double cell = (box.top - box.bottom) / 2.0;
    const double left = box.left - kFrameSideCells * cell;
    const double right = box.right + kFrameSideCells * cell;
    const double top = box.top + kFrameAboveCells * cell;
    const double bottom = box.top - kFrameBelowCells * cell;

    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The game's highlight colour: yellow beside the green text.
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2d(left, top);
    glVertex2d(right, top);
    glVertex2d(right, bottom);
    glVertex2d(left, bottom);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
}
