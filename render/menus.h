// The screens between levels: the spinning main menu and its clicks, the end of a
// screen leading to the high-score name entry, and the letter grid.
#pragma once

#include "core/game_context.h"

extern const char entryLetters[30];

void showMainMenu(GameContext& context);
void handleMenuClick(GameContext& context, float x, float y, ContentRect bounds);
void beginNameEntry(GameContext& context);
void handleNameEntryClick(GameContext& context, float x, float y, ContentRect bounds);
