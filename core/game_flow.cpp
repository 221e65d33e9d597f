// Moving a game from level to level: a new game opens on the introduction page, each
// level's page waits for a click, the click flies the level (again, after a lost ship),
// and ending the game on request uses up the ship with no spare left.
#include "core/game_flow.h"

#include <cstdio>

#include "core/controls.h"
#include "core/platform.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "render/hud.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "world/world.h"

namespace {

constexpr int32_t kSpareShips = 3;
constexpr int32_t kLevelStartRadarRange = 128;
// What a new game and a continued one share: full lives, no score, the cursor hidden in
// the middle of the window, and the page of the current level.
void beginGame(GameContext& c, ContentRect bounds) {
    resetScoreAndLives(c);
    platform().hideCursor();
    centreCursor(bounds);
    showLevelPage(c);
    platform().requestRedraw();
}

}  // namespace

void resetScoreAndLives(GameContext& c) {
    c.score = 0;
    c.lives = kSpareShips;
}

void newGame(GameContext& c, ContentRect bounds) {
    c.level = 0;
    beginGame(c, bounds);
}

bool canContinue(const GameContext& c) {
    // After the last level has been passed the stored level has neither page nor file.
    return c.levelSet != nullptr && c.level >= 1 && c.level < c.levelSet->countLevels();
}

void continueGame(GameContext& c, ContentRect bounds) {
    if (!canContinue(c)) return;
    beginGame(c, bounds);
}

void endGame(GameContext& c) {
    if (c.ship == nullptr) return;
    // A finished level stays finished: ending the game then would count it once more.
    if (c.ship->isCurrent != 0 || c.ship->hasFinished() != 0) return;
    // A game that is already over has nothing left to end.
    if (c.lives < 0) return;
    c.state = Playing;
    c.ship->hit();
    c.lives = 0;
}

void showLevelPage(GameContext& c) {
    c.state = AwaitingClick;
    c.levelSet->showTextPage(c.level, *c.world);
    c.ship = nullptr;
}

void onContinueClick(GameContext& c, ContentRect bounds) {
    // The introduction page is never flown: its click leads to the page of level 1.
    if (c.level == 0) {
        c.level = 1;
        showLevelPage(c);
        return;
    }
    centreCursor(bounds);
    startLevel(c);
}

bool startGameAtLevel(GameContext& c, int32_t level, ContentRect bounds) {
    // The opening page is never flown, and past the last level there is nothing to fly.
    if (c.levelSet == nullptr || level < 1 || level >= c.levelSet->countLevels()) return false;
    resetScoreAndLives(c);
    c.level = level;
    platform().hideCursor();
    centreCursor(bounds);
    startLevel(c);
    platform().requestRedraw();
    return c.state == Playing;
}

void startLevel(GameContext& c) {
    c.ship = c.levelSet->loadLevel(c.level, *c.world);
    if (c.ship == nullptr) {
        // The level's file has gone since its page was shown: rather than fly nothing with
        // every way out of the game switched off, go back to the main menu.
        c.world->clear();
        c.pauseBox = nullptr;
        c.state = Menu;
        platform().showCursor();
        showMainMenu(c);
        return;
    }
    // The load replaced everything in the World. A level's flight starts on a whole step,
    // so it runs the same however fast the display shows it.
    c.pauseBox = nullptr;
    c.state = Playing;
    c.playBacklog = 0;
    c.screenBacklog = 0;
    c.radarRange = kLevelStartRadarRange;
    updateRadarRangeLabel(c);
    if (platform().hasMenu(kGameMenu)) {
        platform().setCommandEnabled(kCommandEndGame, true);
        platform().setCommandEnabled(kCommandNewGame, false);
        platform().setCommandEnabled(kCommandContinue, false);
    }
    char text[32];
    snprintf(text, sizeof text, "LEVEL %d", c.level);
    c.levelBox = statusLabel(text, 0.93f);
    snprintf(text, sizeof text, "%d LIVES", c.lives);
    c.livesBox = statusLabel(text, 0.43f);
}
