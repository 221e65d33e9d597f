// Moving a game from level to level: new game, continue, end of game, the level pages
// and the start (or restart) of a level.
#pragma once

#include <string>

#include "core/game_context.h"

void resetScoreAndLives(GameContext& context);
void newGame(GameContext& context, ContentRect bounds);
void continueGame(GameContext& context, ContentRect bounds);
void endGame(GameContext& context);
void showLevelPage(GameContext& context);
void onContinueClick(GameContext& context, ContentRect bounds);
// Flies the current level from its start: its file is built into the World with the game's
// random numbers seeded afresh (or with nextLevelSeed), and its flight is recorded.
void startLevel(GameContext& context);
// A game that begins in flight on the given level, past the menu and the level's page:
// full lives, no score, the cursor hidden in the middle of the window. False, with the
// game left as it was, when there is no such level to fly.
bool startGameAtLevel(GameContext& context, int32_t level, ContentRect bounds);
// Pausing stops the World and shows the pause box and the cursor; resuming takes both
// away and centres the hidden cursor again.
void pauseGame(GameContext& context);
// The pause notice's text, lines of 24: the game paused, and the key that resumes it by
// the name given ("Escape" unless the player chose another).
std::string pauseNotice(const std::string& keyName);
void resumeGame(GameContext& context, ContentRect bounds);
// Whether the stored level can be continued: there is a level of that number to fly.
bool canContinue(const GameContext& context);
