// The screens between levels without a mouse: the arrows or a pad move a highlight over
// the main menu's bands and the letter grid's places, and choosing is a click at the
// middle of what it shows (or, on a screen that waits for any click, at the middle of
// the game area), so a choice does exactly what the mouse would.
#pragma once

#include "core/game_context.h"
#include "render/menus.h"

enum class MenuMove { Up, Down, Left, Right };

// Whether the screen shown has a highlight: the main menu and the letter grid.
bool hasMenuHighlight(const GameContext& context);
// Moves the highlight and shows it; false (and nothing changes) on a screen without one.
// Up and down go through the bands, wrapping round; on the grid, left and right go to the
// place before or after in reading order and up and down to the row above or below,
// wrapping round, onto the nearest place that holds something (the left one of two).
bool moveMenuHighlight(GameContext& context, MenuMove move);
// Where a click makes the choice: the highlighted band or place, or the middle of the
// game area on the other screens.
AreaPoint choicePoint(const GameContext& context, ContentRect bounds);

// Draws the frame around the highlighted item into the main view (its viewport set), when
// the highlight is shown on a screen that has one.
void drawMenuHighlight(const GameContext& context);
