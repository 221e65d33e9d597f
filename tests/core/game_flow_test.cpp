/*
 * Drives the game's flow from page to flight and back against a fake platform and a temporary data
 * folder of four small level files. The flow functions under test are newGame, onContinueClick,
 * startGameAtLevel, continueGame, endGame and frameStep. Tests check state, level, score and
 * lives, the text boxes in the world, where the cursor is and whether it is hidden, and which menu
 * commands are enabled. Each test gets a fresh folder, named by ZARVIK_DATA_DIR, with preferences
 * stored inside it, and TearDown puts the variable back. Time moves only when tick advances the
 * fake clock, so frameStep always sees an exact number of elapsed seconds.
 */
#include "core/game_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/controls.h"
#include "level/level_set.h"
#include "objects/mine.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// A window's drawing area that does not start at the origin, so the centre is not
// confused with half the size.
constexpr ContentRect kBounds{100, 50, 800, 950};
// The expected centre is a midpoint of the rect's values: (50 + 950) / 2 = 500 across and (100 +
// 800) / 2 = 450 down, whereas half of 800 or 950 would give 400 or 475.
constexpr int kCentreX = 500;
constexpr int kCentreY = 450;

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The comma operator stores the old value and records that one existed, so TearDown can
        // tell a variable that was set from one that was absent.
        if (const char* old = getenv("ZARVIK_DATA_DIR")) savedDataDir = old, hadDataDir = true;
        // mkdtemp rewrites the six X characters in place, so the array must be writable; the
        // ASSERT ends SetUp, and so the test, if no folder could be made.
        char pattern[] = "/tmp/zarvik-flow-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The tests expect the level files written below to be the ones the level set reads.
        setenv("ZARVIK_DATA_DIR", folder.c_str(), 1);
        // Preferences such as LastLevel go into the temporary folder and are removed with it.
        setPreferencesPath(folder + "/preferences");

        // The opening page carries a record that must never be flown; levels 1 to 3 each
        // hold one goal mine far ahead of the ship.
        write("level0.txt", "1 10\nWELCOME\nGoal\nMine\n0 0 5\n");
        // Level n's title line is "LEVEL n", which is the text the page tests look for.
        for (int n = 1; n <= 3; ++n) {
            write("level" + std::to_string(n) + ".txt",
                  "1 10\nLEVEL " + std::to_string(n) + "\nGoal\nMine\n0 0 50\n");
        }

        c.world = std::make_unique<World>();
        c.levelSet = std::make_unique<LevelSet>();
        c.state = Menu;
        c.lives = 3;
        c.radarRange = 128;
        // Without this, the first frameStep would measure elapsed time from zero rather than from
        // the fake clock's current value.
        c.lastTick = fake.now;
    }
    void TearDown() override {
        // The world is destroyed first, and the preferences path is cleared before the folder is
        // removed, so nothing is written into a folder that no longer exists.
        c.world.reset();
        setPreferencesPath("");
        fs::remove_all(folder);
        if (hadDataDir) {
            setenv("ZARVIK_DATA_DIR", savedDataDir.c_str(), 1);
        } else {
            unsetenv("ZARVIK_DATA_DIR");
        }
    }

    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // next line runs.
    void write(const std::string& name, const std::string& bytes) { std::ofstream(folder + "/" + name) << bytes; }

    void tick(double seconds) {
        fake.advanceSeconds(seconds);
        frameStep(c);
    }
    // Enough ticks for a lost ship to count as lost, or a finished one as finished.
    void ticksFor(double seconds) {
        // Steps of half a second: 2.5 gives five ticks (t = 0, 0.5, 1, 1.5, 2) and 3.5 gives
        // seven.
        for (double t = 0; t < seconds; t += 0.5) tick(0.5);
    }

    // Only passive objects are searched; showsText matches a substring of any box's text.
    std::vector<TextBox*> boxes() const {
        std::vector<TextBox*> found;
        for (Object* o : c.world->passive()) {
            if (auto* box = dynamic_cast<TextBox*>(o)) found.push_back(box);
        }
        return found;
    }
    bool showsText(const std::string& text) const {
        for (TextBox* box : boxes()) {
            if (box->text().find(text) != std::string::npos) return true;
        }
        return false;
    }
    size_t mines() const {
        size_t n = 0;
        // The comparison adds 1 for each Mine among the active objects and 0 for anything else.
        for (Object* o : c.world->activeObjects()) n += dynamic_cast<Mine*>(o) != nullptr;
        return n;
    }

    // From a new game to flying level 1.
    void flyLevelOne() {
        // newGame shows the introduction (level 0), the first click shows level 1's page, and the
        // second click starts the flight; a failed ASSERT here returns from this helper only, not
        // from the test.
        newGame(c, kBounds);
        onContinueClick(c, kBounds);
        onContinueClick(c, kBounds);
        ASSERT_EQ(c.state, Playing);
        ASSERT_NE(c.ship, nullptr);
    }

    FakePlatform fake;
    GameContext c;
    std::string folder;
    std::string savedDataDir;
    bool hadDataDir = false;
};

TEST_F(GameFlowTest, NewGameShowsTheIntroductionPage) {
    // These values are set away from their defaults so that the test shows newGame resetting each
    // of them.
    c.level = 2;
    c.score = 500;
    c.lives = 1;
    skipNextMotion = 0;
    newGame(c, kBounds);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(c.lives, 3);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_EQ(skipNextMotion, 1);
    EXPECT_TRUE(fake.cursorHidden);
    EXPECT_EQ(fake.cursorX, kCentreX);
    EXPECT_EQ(fake.cursorY, kCentreY);
    EXPECT_EQ(fake.redraws, 1);
    EXPECT_TRUE(showsText("WELCOME"));
    // The introduction page asks for no click to begin, unlike a level page.
    EXPECT_FALSE(showsText("CLICK TO BEGIN"));
}

TEST_F(GameFlowTest, ClickOnTheIntroductionShowsTheFirstLevelsPage) {
    newGame(c, kBounds);
    // The count is taken after newGame has centred the cursor, to show that the click does not
    // move it again.
    const int moves = fake.cursorMoves;
    onContinueClick(c, kBounds);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_TRUE(showsText("LEVEL 1"));
    // The two spaces on each side are part of the expected text, so the match checks the padding
    // too.
    EXPECT_TRUE(showsText("  CLICK TO BEGIN  "));
    // File 0's records are never built.
    EXPECT_EQ(mines(), 0u);
    EXPECT_EQ(fake.cursorMoves, moves);
}

TEST_F(GameFlowTest, ClickOnALevelPageStartsTheLevel) {
    newGame(c, kBounds);
    onContinueClick(c, kBounds);
    // Radar range, cursor and skip flag are put out of place so the test shows that starting the
    // level restores each of them.
    c.radarRange = 16;
    fake.cursorX = fake.cursorY = 0;
    skipNextMotion = 0;
    onContinueClick(c, kBounds);

    EXPECT_EQ(c.state, Playing);
    ASSERT_NE(c.ship, nullptr);
    // The ship must be the first active object.
    EXPECT_EQ(c.world->activeObjects()[0], c.ship);
    EXPECT_EQ(mines(), 1u);
    EXPECT_EQ(skipNextMotion, 1);
    EXPECT_EQ(fake.cursorX, kCentreX);
    EXPECT_EQ(fake.cursorY, kCentreY);
    EXPECT_EQ(c.radarRange, 128);
    ASSERT_NE(c.radarRangeBox, nullptr);
    // Fifteen spaces pad the value to twenty characters.
    EXPECT_EQ(c.radarRangeBox->text(), "               1.00x");
    EXPECT_TRUE(fake.commandEnabled.at(kCommandEndGame));
    EXPECT_FALSE(fake.commandEnabled.at(kCommandNewGame));
    EXPECT_FALSE(fake.commandEnabled.at(kCommandContinue));

    ASSERT_NE(c.levelBox, nullptr);
    EXPECT_EQ(c.levelBox->text(), "LEVEL 1");
    EXPECT_EQ(c.levelBox->charsPerLine(), 10);
    EXPECT_EQ(c.levelBox->position(), Vec3(-0.9f, 0.93f, 1));
    EXPECT_EQ(c.levelBox->bottomRightCorner(), Vec3(0.9f, -1, 1));
    EXPECT_DOUBLE_EQ(c.levelBox->lifetimeSeconds(), 86400.0);
    ASSERT_NE(c.livesBox, nullptr);
    EXPECT_EQ(c.livesBox->text(), "3 LIVES");
    // The lives box shares the level box's bottom-right corner but starts 0.5 lower (0.93 − 0.43).
    EXPECT_EQ(c.livesBox->position(), Vec3(-0.9f, 0.43f, 1));
    EXPECT_EQ(c.livesBox->bottomRightCorner(), Vec3(0.9f, -1, 1));
}

// Where moving the cursor causes no motion of its own (the endless relative mouse), the
// player's first motion of a level is theirs and steers; where the move comes back as
// a motion, that one motion is dropped and the next steers.
TEST_F(GameFlowTest, TheFirstMotionOfALevelIsDroppedOnlyWhenItIsTheEchoOfTheGamesOwnMove) {
    // Both cases reuse the same fixture; newGame starts each one over.
    for (bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "the move echoes" : "no echo");
        fake.cursorMovesEcho = echo;
        newGame(c, kBounds);
        onContinueClick(c, kBounds);
        onContinueClick(c, kBounds);
        ASSERT_EQ(c.state, Playing);
        ASSERT_NE(c.ship, nullptr);
        const AxisAngle before = c.ship->currentOrientation();
        // With the echo, this steer is taken to be the game's own cursor move and is dropped, so
        // the ship does not turn; without it, the ship turns. In both cases the skip flag ends at
        // 0.
        steer(c, 12.0f, 0.0f, kBounds);
        applyPendingTurn(c);
        const AxisAngle after = c.ship->currentOrientation();
        const bool turned = after.angle != before.angle || after.x != before.x || after.y != before.y;
        EXPECT_EQ(turned, !echo);
        EXPECT_EQ(skipNextMotion, 0);
    }
}

// A game begun straight in flight (as the benchmark begins one) is a new game on that
// level: full lives, no score, the level's ship flying and the cursor hidden in the middle.
TEST_F(GameFlowTest, AGameStartedAtALevelFliesItAtOnce) {
    // The first level and the last (levels 1 to 3 are there).
    for (int level : {1, 3}) {
        // The loop reuses the fixture, so each pass first undoes the previous start: menu state, a
        // spent game, and the cursor shown and away from the centre.
        SCOPED_TRACE(level);
        c.state = Menu;
        c.level = 0;
        c.score = 900;
        c.lives = 1;
        fake.cursorHidden = false;
        fake.cursorX = fake.cursorY = 0;
        const int redraws = fake.redraws;
        EXPECT_TRUE(startGameAtLevel(c, level, kBounds));
        EXPECT_EQ(c.state, Playing);
        EXPECT_EQ(c.level, level);
        EXPECT_EQ(c.score, 0);
        EXPECT_EQ(c.lives, 3);
        ASSERT_NE(c.ship, nullptr);
        EXPECT_EQ(c.world->activeObjects()[0], c.ship);
        EXPECT_EQ(mines(), 1u);
        EXPECT_FALSE(showsText("CLICK TO BEGIN"));
        ASSERT_NE(c.levelBox, nullptr);
        EXPECT_EQ(c.levelBox->text(), "LEVEL " + std::to_string(level));
        EXPECT_EQ(c.livesBox->text(), "3 LIVES");
        EXPECT_TRUE(fake.cursorHidden);
        EXPECT_EQ(fake.cursorX, kCentreX);
        EXPECT_EQ(fake.cursorY, kCentreY);
        EXPECT_TRUE(fake.commandEnabled.at(kCommandEndGame));
        EXPECT_FALSE(fake.commandEnabled.at(kCommandNewGame));
        EXPECT_GT(fake.redraws, redraws);
    }
}

// The opening page is never flown, and past the last level there is nothing: the game
// is left as it was.
TEST_F(GameFlowTest, AGameIsNotStartedAtALevelThereIsNot) {
    // 0 is the introduction, 4 is one past the last file, and -1 and 1000 lie well outside the
    // range.
    for (int level : {0, 4, -1, 1000}) {
        SCOPED_TRACE(level);
        c.state = Menu;
        c.level = 2;
        c.score = 900;
        c.lives = 1;
        EXPECT_FALSE(startGameAtLevel(c, level, kBounds));
        EXPECT_EQ(c.state, Menu);
        EXPECT_EQ(c.level, 2);
        EXPECT_EQ(c.score, 900);
        EXPECT_EQ(c.lives, 1);
        EXPECT_EQ(c.ship, nullptr);
        EXPECT_EQ(mines(), 0u);
        EXPECT_FALSE(fake.cursorHidden);
        // These counts stay at zero across every pass, which shows that no call touched the cursor
        // or redrew.
        EXPECT_EQ(fake.cursorMoves, 0);
        EXPECT_EQ(fake.redraws, 0);
    }
}

TEST_F(GameFlowTest, WithoutAGameMenuNoCommandIsSwitched) {
    fake.menusExist = false;
    flyLevelOne();
    // With no menus, no command is ever switched, so the map stays empty.
    EXPECT_TRUE(fake.commandEnabled.empty());
}

TEST_F(GameFlowTest, EachLostShipRestartsTheLevelUntilTheFourthEndsTheGame) {
    flyLevelOne();
    c.score = 4200;
    // lives after each loss, and the state it leads to.
    struct Loss {
        int lives;
        int state;
    };
    // Each loss costs one life: 3 becomes 2, then 1, then 0, and the fourth loss reaches -1 and
    // ends the game.
    const Loss losses[] = {{2, AwaitingClick}, {1, AwaitingClick}, {0, AwaitingClick}, {-1, ShowingScreen}};
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.lives);
        YourShip* wreck = c.ship;
        wreck->hit();
        // The hit alone changes nothing; the loss counts only after ticks have passed.
        ticksFor(2.5);
        EXPECT_EQ(c.lives, loss.lives);
        EXPECT_EQ(c.state, loss.state);
        // The lost ship stays set until the click replaces it.
        EXPECT_EQ(c.ship, wreck);
        EXPECT_TRUE(showsText("CLICK TO CONTINUE"));
        // At game over the cursor is shown again and no click restarts the level, so the loop
        // stops.
        if (loss.state == ShowingScreen) {
            EXPECT_FALSE(fake.cursorHidden);
            break;
        }
        EXPECT_TRUE(fake.cursorHidden);
        // The click restarts the same level with a fresh ship; the score stays.
        onContinueClick(c, kBounds);
        EXPECT_EQ(c.state, Playing);
        EXPECT_NE(c.ship, nullptr);
        EXPECT_EQ(c.ship->isAlive(), 1);
        EXPECT_EQ(c.level, 1);
        EXPECT_EQ(c.levelBox->text(), "LEVEL 1");
        EXPECT_EQ(c.livesBox->text(), std::to_string(loss.lives) + " LIVES");
        EXPECT_EQ(c.score, 4200);
    }
}

TEST_F(GameFlowTest, FinishedLevelLeadsToTheNextPageOrTheEnd) {
    flyLevelOne();
    // In these tests, calling activate on the ship and then waiting 3.5 s counts as finishing the
    // level.
    c.ship->activate();
    ticksFor(3.5);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_TRUE(showsText("LEVEL 2"));
    // Finishing level 1 stores 2 as the level to continue from.
    EXPECT_EQ(readPreference("LastLevel"), 2);

    // Jumping straight to level 3 makes the next finish pass the last file, giving level 4 and the
    // closing screen.
    c.level = 3;
    onContinueClick(c, kBounds);
    c.ship->activate();
    ticksFor(3.5);
    EXPECT_EQ(c.state, ShowingScreen);
    EXPECT_EQ(c.level, 4);
    EXPECT_TRUE(showsText("YOU PASSED ALL THE LEVELS!"));
    EXPECT_FALSE(fake.cursorHidden);
}

TEST_F(GameFlowTest, ContinueStartsAtTheStoredLevel) {
    c.level = 3;
    c.score = 999;
    // Lives and score are set away from their defaults so the test shows that continuing starts a
    // new game at the stored level.
    c.lives = 0;
    ASSERT_TRUE(canContinue(c));
    continueGame(c, kBounds);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(c.lives, 3);
    EXPECT_TRUE(fake.cursorHidden);
    EXPECT_EQ(fake.cursorX, kCentreX);
    EXPECT_TRUE(showsText("LEVEL 3"));
    onContinueClick(c, kBounds);
    EXPECT_EQ(c.state, Playing);
    ASSERT_NE(c.ship, nullptr);
    EXPECT_EQ(c.levelBox->text(), "LEVEL 3");
    EXPECT_EQ(c.livesBox->text(), "3 LIVES");
    EXPECT_EQ(c.score, 0);
}

TEST_F(GameFlowTest, ContinueIsOnlyOfferedForALevelThatCanBeFlown) {
    // Files 0 to 3: levels 1 to 3 can be flown.
    const struct {
        int level;
        bool offered;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {3, true}, {4, false}, {9, false}};
    for (const auto& k : cases) {
        c.level = k.level;
        EXPECT_EQ(canContinue(c), k.offered) << k.level;
    }
    // After all levels were passed, continue does nothing at all.
    c.level = 4;
    c.score = 777;
    // The box stands in for what the menu shows, so the test can prove the world is not cleared
    // when continuing is impossible.
    c.world->add(new TextBox("MENU", 4, Vec3(0, 0, 0), Vec3(1, 0, 0), 10, 1, 0));
    continueGame(c, kBounds);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.score, 777);
    EXPECT_TRUE(showsText("MENU"));
    EXPECT_EQ(fake.redraws, 0);
}

TEST_F(GameFlowTest, NewGameWhileALevelPageIsUpStartsOver) {
    flyLevelOne();
    c.ship->activate();
    ticksFor(3.5);
    ASSERT_EQ(c.state, AwaitingClick);
    ASSERT_EQ(c.level, 2);
    c.lives = 1;
    ASSERT_GT(c.score, 0);
    // Calling newGame from a level page resets the level, score and lives, just as it does from
    // the menu.
    newGame(c, kBounds);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(c.lives, 3);
    EXPECT_TRUE(showsText("WELCOME"));
}

TEST_F(GameFlowTest, EndGameSpendsTheLastShip) {
    flyLevelOne();
    // The ship is spent at once (lives 0, not alive), but the state stays Playing until ticks
    // count the loss, which takes lives to -1.
    endGame(c);
    EXPECT_EQ(c.state, Playing);
    EXPECT_EQ(c.lives, 0);
    EXPECT_EQ(c.ship->isAlive(), 0);
    ticksFor(2.5);
    EXPECT_EQ(c.state, ShowingScreen);
    EXPECT_EQ(c.lives, -1);
}

TEST_F(GameFlowTest, EndGameAfterALossEndsTheGameAtTheNextTick) {
    flyLevelOne();
    c.ship->hit();
    ticksFor(2.5);
    ASSERT_EQ(c.state, AwaitingClick);
    ASSERT_EQ(c.lives, 2);
    // Called from the page after a loss, endGame goes back to Playing with no lives, and a single
    // short tick is enough to end the game.
    endGame(c);
    EXPECT_EQ(c.state, Playing);
    EXPECT_EQ(c.lives, 0);
    tick(0.1);
    EXPECT_EQ(c.state, ShowingScreen);
    EXPECT_EQ(c.lives, -1);
}

TEST_F(GameFlowTest, EndGameDoesNothingWithoutAShipToSpend) {
    // No ship: the introduction page is up.
    newGame(c, kBounds);
    endGame(c);
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(c.lives, 3);

    // A ship that has finished its level: the level stays finished, and counts once.
    flyLevelOne();
    c.ship->activate();
    // A finished ship is not spent: lives stay at 3 and the level still advances, counted once.
    endGame(c);
    EXPECT_EQ(c.lives, 3);
    EXPECT_EQ(c.ship->isAlive(), 1);
    ticksFor(3.5);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.state, AwaitingClick);

    // The last level passed, with the finished ship still set.
    c.level = 3;
    onContinueClick(c, kBounds);
    c.ship->activate();
    ticksFor(3.5);
    ASSERT_EQ(c.state, ShowingScreen);
    // Kept so the test can show that endGame after the last level adds or removes no points.
    const int score = c.score;
    endGame(c);
    ticksFor(1.0);
    EXPECT_EQ(c.state, ShowingScreen);
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.score, score);
}

TEST_F(GameFlowTest, EndGameAfterTheGameIsOverChangesNothing) {
    flyLevelOne();
    c.lives = 0;
    c.ship->hit();
    ticksFor(2.5);
    ASSERT_EQ(c.state, ShowingScreen);
    // The box count is compared afterwards to show that endGame adds no second game-over text.
    const size_t shown = boxes().size();
    endGame(c);
    ticksFor(1.0);
    EXPECT_EQ(c.state, ShowingScreen);
    EXPECT_EQ(c.lives, -1);
    EXPECT_EQ(boxes().size(), shown);
}

TEST_F(GameFlowTest, LevelFileGoneSinceItsPageReturnsToTheMenu) {
    newGame(c, kBounds);
    onContinueClick(c, kBounds);
    // The file disappears between showing the page and the click that would load it, so the start
    // fails and the game goes back to the menu with the cursor shown.
    fs::remove(folder + "/level1.txt");
    onContinueClick(c, kBounds);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_FALSE(fake.cursorHidden);
    EXPECT_TRUE(fake.commandEnabled.at(kCommandNewGame));
    EXPECT_FALSE(showsText("CLICK TO BEGIN"));
}

}  // namespace
