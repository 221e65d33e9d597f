// Moving a game from level to level: a new game opens on the introduction page, each
// level's page waits for a click, the click flies the level (again, after a lost ship),
// and ending the game on request uses up the ship with no spare left.
#include "core/game_flow.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/bindings.h"
#include "core/controls.h"
#include "core/flight_recorder.h"
#include "core/platform.h"
#include "core/settings.h"
#include "core/time_trial.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "persist/level_identity.h"
#include "render/frame.h"
#include "render/hud.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "world/random_numbers.h"
#include "world/world.h"

namespace {

constexpr int32_t kSpareShips = 3;
constexpr int32_t kLevelStartRadarRange = 128;
// The level page's line of records is set in cells of this many to the page's width.
constexpr int kRecordLineChars = 26;
constexpr int kNoticeCharsPerLine = 24;
constexpr char kNoticeHeading[] = "        GAME PAUSED     ";
// What a new game and a continued one share: full lives, no score, the cursor hidden in
// the middle of the window, and the page of the current level.
void beginGame(GameContext& c, ContentRect bounds) {
    resetScoreAndLives(c);
    platform().hideCursor();
    centreCursor(bounds);
    showLevelPage(c);
    platform().requestRedraw();
}

// A seed of the moment: the clock's microseconds, folded into 32 bits.
uint32_t seedFromClock() {
    const uint64_t now = platform().nowMicroseconds();
    return uint32_t(now) ^ uint32_t(now >> 32);
}

// Starts the recording of the flight that starts now, from the level file as it was read.
void startRecording(GameContext& c, uint64_t levelHash) {
    if (c.recorder == nullptr) return;
    Recording header;
    header.level = c.level;
    header.levelHash = levelHash;
    header.seed = c.levelSeed;
    header.startClock = c.lastTick;
    header.classicTiming = settings.classicTiming != 0 ? 1 : 0;
    header.startScore = c.score;
    header.startLives = c.lives;
    c.recorder->start(header);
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
    recordEvent(c, RecordedEventKind::EndGame);
    const bool wasPaused = c.state == Paused;
    c.state = Playing;
    c.ship->hit();
    c.lives = 0;
    // Ending a paused game takes the pause notice away with it; the game runs again
    // until the ship's loss ends it.
    if (wasPaused && c.pauseBox != nullptr) {
        c.pauseBox->hit();
        c.pauseBox = nullptr;
    }
}

void showLevelPage(GameContext& c) {
    c.state = AwaitingClick;
    c.levelSet->showTextPage(c.level, *c.world);
    c.ship = nullptr;
    c.recordNotice.reset();
    // The level's records under its text, between the page and its prompt.
    const std::string records = levelRecordText(c, c.level);
    if (!records.empty() && c.level > 0) {
        const int width = kRecordLineChars;
        const int pad = width > int(records.size()) ? (width - int(records.size())) / 2 : 0;
        const std::string line = std::string(size_t(pad), ' ') + records;
        c.world->add(new TextBox(line.c_str(), width, Vec3(-0.5f, -0.4f, 0), Vec3(0.5f, -0.5f, 0), kLabelLifetimeSeconds,
                                 1, 0));
    }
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
    if (c.recorder != nullptr) c.recorder->stop();
    // The level file's hash is taken from the bytes about to be flown; a level that is
    // not timed, or a file that cannot be hashed, is flown without a recording.
    uint64_t levelHash = 0;
    const bool hashed = isTimedLevel(c.level) && hashLevelFile(c.levelSet->resourcePath(c.level), levelHash);
    // Everything the level builds from random numbers comes from this seed, so the
    // recorded flight can be built again exactly.
    c.levelSeed = c.nextLevelSeed.value_or(seedFromClock());
    c.nextLevelSeed.reset();
    seedGameRandom(c.levelSeed);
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
    // A turn asked for before the flight began is not part of it.
    c.pendingTurn = PendingTurn{};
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
    if (hashed) startRecording(c, levelHash);
    beginTimeTrial(c, hashed, levelHash);
}

std::string pauseNotice(const std::string& keyName) {
    // A line of the notice, in the middle of its 24 cells (cut at its end when longer).
    auto centred = [](std::string line) {
        if (line.size() > size_t(kNoticeCharsPerLine)) line.resize(size_t(kNoticeCharsPerLine));
        const size_t before = (size_t(kNoticeCharsPerLine) - line.size()) / 2;
        return std::string(before, ' ') + line + std::string(size_t(kNoticeCharsPerLine) - before - line.size(), ' ');
    };
    std::string name;
    for (char ch : keyName.empty() ? std::string("the pause key") : keyName) name += char(std::toupper(uint8_t(ch)));
    const std::string whole = "PRESS " + name + " TO CONTINUE";
    std::string notice = kNoticeHeading;
    if (whole.size() <= size_t(kNoticeCharsPerLine)) {
        // The one line of old stands as it always did.
        notice += whole.size() == size_t(kNoticeCharsPerLine) ? whole : centred(whole);
    } else {
        notice += centred("PRESS " + name) + centred("TO CONTINUE");
    }
    // No trailing blanks: the box ends with its last word.
    while (!notice.empty() && notice.back() == ' ') notice.pop_back();
    return notice;
}

void pauseGame(GameContext& c) {
    recordEvent(c, RecordedEventKind::Pause);
    c.state = Paused;
    const int32_t key = settings.keys.key(KeyAction::Pause);
    const std::string name = platform().keyName(key);
    c.pauseBox = new TextBox(pauseNotice(key == kKeyEscape ? std::string("Escape") : name).c_str(), kNoticeCharsPerLine,
                             Vec3(-0.5f, 23.0f / 24, 1), Vec3(0.5f, -1.0f / 24, 1), kLabelLifetimeSeconds, 1, 0);
    c.world->add(c.pauseBox);
    // A step of no time silences whatever is playing.
    c.world->update(0.0);
    drawFrame(c, true);
    platform().showCursor();
}

void resumeGame(GameContext& c, ContentRect b) {
    recordEvent(c, RecordedEventKind::Resume);
    c.state = Playing;
    if (c.pauseBox != nullptr) {
        // A hit ends the box's lifetime; the World removes it at its next update.
        c.pauseBox->hit();
        c.pauseBox = nullptr;
    }
    platform().hideCursor();
    centreCursor(b);
}
