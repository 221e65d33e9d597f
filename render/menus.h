// The screens between levels: the spinning main menu and its clicks, the end of a
// screen leading to the high-score name entry, and the letter grid.
#pragma once

#include "core/game_context.h"

extern const char entryLetters[30];

// The five bands of the main menu, each a fifth of the game area's height.
constexpr int kMenuBands = 5;
// The letter grid: eight places to a row, five rows; the letters fill the first 29, RUB
// and OK are the places 37 and 39, the rest are empty.
constexpr int kEntryColumns = 8;
constexpr int kEntryRows = 5;
constexpr int kEntryPlaces = kEntryColumns * kEntryRows;

void showMainMenu(GameContext& context);
void handleMenuClick(GameContext& context, float x, float y, ContentRect bounds);
void beginNameEntry(GameContext& context);
void handleNameEntryClick(GameContext& context, float x, float y, ContentRect bounds);

// A rectangle of the main view in its own -1..1 coordinates (y upwards), and a point of
// the game area in the pixels clicks use (y downwards).
struct ViewBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};
struct AreaPoint {
    float x = 0.0f;
    float y = 0.0f;
};
// Where a band's item and a grid place's letter stand, and the point of the game area at
// the middle of each: a click there chooses it.
ViewBox menuItemBox(int band);
AreaPoint menuBandMiddle(int band, ContentRect bounds);
ViewBox entryPlaceBox(int place);
AreaPoint entryPlaceMiddle(int place, ContentRect bounds);
// Whether a place of the grid holds something to choose: a letter, RUB or OK.
bool isEntryChoice(int place);
