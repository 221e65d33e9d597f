/*
 * Tests keyboard and pad navigation over the menu's five bands and the name-entry grid. choose
 * does what a click on the highlighted band or place does, moveMenuHighlight steps the highlight
 * over the places that hold a choice, and handleKeyPress drives the whole path from name entry to
 * the table. SetUp builds a temporary folder with small game data and points ZARVIK_DATA_DIR and
 * XDG_DATA_HOME at it before initGameContext runs, so the high-score table is kept there; TearDown
 * removes the folder. skipNextMotion is set to 0 for each test and back to 1 afterwards.
 */
#include "render/menu_navigation.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bindings.h"
#include "persist/high_score_table.h"
#include "render/text_box.h"
#include "shell/event_handlers.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/small_game_data.h"
#include "tests/support/world_objects.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// In this area the band middles fall at x 350 and y 70, 210, 350, 490 and 630, as the band test
// checks.
constexpr ContentRect kWindow{0, 0, 700, 900};

// Tells which screen a choice opened by looking for a TextBox whose text is exactly the given
// text.
bool shows(const World& world, const std::string& text) {
    for (TextBox* box : objectsOf<TextBox>(world)) {
        if (box->text() == text) return true;
    }
    return false;
}

class MenuNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the array must be writable, and the folder name
        // is read back from it.
        char pattern[] = "/tmp/zarvik_navigation_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::create_directory(folder + "/data");
        writeSmallGameData(folder + "/data", 1);
        // Both variables are set before initGameContext, so the game data and the score table are
        // found in the temporary folder.
        dataEnv = std::make_unique<ScopedEnv>("ZARVIK_DATA_DIR", (folder + "/data").c_str());
        scoresEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", folder.c_str());
        initGameContext(context);
        skipNextMotion = 0;
    }
    void TearDown() override {
        fs::remove_all(folder);
        skipNextMotion = 1;
    }

    // Starts name entry from ShowingScreen with a score of 20000. The assertion fails fatally if
    // the state has not become EnteringName.
    void startEntry(GameContext& c) {
        c.state = ShowingScreen;
        c.score = 20000;
        beginNameEntry(c);
        ASSERT_EQ(c.state, EnteringName);
    }

    FakePlatform fake;
    std::string folder;
    std::unique_ptr<ScopedEnv> dataEnv;
    std::unique_ptr<ScopedEnv> scoresEnv;
    GameContext context;
};

// Choosing a band does what a click on it does, at any size and place of the game area.
TEST_F(MenuNavigationTest, ChoosingABandIsAClickOnIt) {
    // The offset, taller and half-size areas show that choose measures each band within the area
    // and not in fixed pixels.
    const ContentRect kAreas[] = {kWindow, ContentRect{10, 0, 710, 900}, ContentRect{0, 0, 703, 1200},
                                  ContentRect{0, 0, 350, 450}};
    for (const ContentRect& area : kAreas) {
        for (int band = 0; band < kMenuBands; ++band) {
            SCOPED_TRACE(testing::Message() << "band " << band << " in " << area.right << "x" << area.bottom);
            GameContext c;
            initGameContext(c);
            // Cleared for every case because only band 4 should ask to quit.
            fake.quitRequested = false;
            c.menuHighlight.band = band;
            choose(c, area);
            EXPECT_TRUE(c.menuHighlight.shown);
            switch (band) {
                case 0:
                    EXPECT_EQ(c.state, AwaitingClick);
                    EXPECT_TRUE(shows(*c.world, "INTRO"));
                    break;
                case 1:
                    EXPECT_EQ(c.state, ShowingScreen);
                    EXPECT_TRUE(shows(*c.world, "ABOUT"));
                    break;
                case 2:
                    EXPECT_EQ(c.state, ShowingScreen);
                    EXPECT_TRUE(shows(*c.world, "KEYS"));
                    break;
                case 3:
                    EXPECT_EQ(c.state, ShowingScreen);
                    // Band 3 opens a screen whose world holds a single TextBox.
                    EXPECT_EQ(objectsOf<TextBox>(*c.world).size(), 1u);
                    break;
                case 4:
                    EXPECT_EQ(c.state, Menu);
                    break;
            }
            EXPECT_EQ(fake.quitRequested, band == 4);
            EXPECT_TRUE(fake.openedUrls.empty());
        }
    }
}

TEST_F(MenuNavigationTest, TheBandsMiddlesAreTheMiddlesOfTheirFifths) {
    for (int band = 0; band < kMenuBands; ++band) {
        const AreaPoint p = menuBandMiddle(band, kWindow);
        EXPECT_FLOAT_EQ(p.x, 350.0f) << band;
        EXPECT_NEAR(p.y, 70.0f + 140.0f * float(band), 1e-3f) << band;
    }
    const AreaPoint lower = menuBandMiddle(0, ContentRect{10, 0, 710, 900});
    EXPECT_NEAR(lower.y, 80.0f, 1e-3f);
}

// Every place that holds something gives, when chosen, what a click on it gives.
TEST_F(MenuNavigationTest, ChoosingAGridPlaceIsAClickOnIt) {
    for (int place = 0; place < kEntryPlaces; ++place) {
        SCOPED_TRACE(place);
        GameContext c;
        initGameContext(c);
        startEntry(c);
        // Places that hold no choice are skipped once entry has started.
        if (!isEntryChoice(place)) continue;
        c.menuHighlight.place = place;
        // Place 37 rubs out a letter, so one letter is typed first to give it something to remove.
        if (place == 37) {
            c.entryName[0] = 'Q';
            c.entryName[1] = 0;
            c.entryLength = 1;
        }
        choose(c, ContentRect{20, 0, 720, 1000});
        // Places below 29 type a letter from entryLetters. Place 39, the only other choice here,
        // ends the entry and shows a screen.
        if (place < 29) {
            EXPECT_EQ(c.entryName, std::string(1, entryLetters[place]));
        } else if (place == 37) {
            EXPECT_STREQ(c.entryName, "");
        } else {
            EXPECT_EQ(c.state, ShowingScreen);
        }
    }
}

TEST_F(MenuNavigationTest, OnlyTheLettersRubAndOkAreChoices) {
    int choices = 0;
    // The loop runs one place past each end, so -1 and kEntryPlaces are counted as well. The 29
    // letters plus 37 and 39 make 31 choices.
    for (int place = -1; place <= kEntryPlaces; ++place) choices += isEntryChoice(place) ? 1 : 0;
    EXPECT_EQ(choices, 31);
    for (int place : {29, 30, 31, 32, 36, 38, 40, -1}) EXPECT_FALSE(isEntryChoice(place)) << place;
    for (int place : {0, 28, 37, 39}) EXPECT_TRUE(isEntryChoice(place)) << place;
}

TEST_F(MenuNavigationTest, TheHighlightMovesOverTheGridOntoPlacesThatHoldSomething) {
    struct MoveCase {
        int from;
        MenuMove move;
        int to;
    };
    // Moves wrap across row ends and pass over the empty places 29 to 36 and 38. Right from 28
    // goes to 37, right from 39 goes back to 0, and down from 37 wraps to 5 in the top row.
    const MoveCase kCases[] = {
        {0, MenuMove::Right, 1},  {7, MenuMove::Right, 8},   {28, MenuMove::Right, 37}, {37, MenuMove::Right, 39},
        {39, MenuMove::Right, 0}, {0, MenuMove::Left, 39},   {37, MenuMove::Left, 28},  {8, MenuMove::Left, 7},
        {0, MenuMove::Down, 8},   {16, MenuMove::Down, 24},  {28, MenuMove::Down, 37},  {24, MenuMove::Down, 37},
        {23, MenuMove::Down, 28}, {37, MenuMove::Down, 5},   {39, MenuMove::Down, 7},   {39, MenuMove::Up, 28},
        {37, MenuMove::Up, 28},   {8, MenuMove::Up, 0},      {3, MenuMove::Up, 37},     {7, MenuMove::Up, 39},
        // Of RUB and OK, as near as each other, the left one.
        {6, MenuMove::Up, 37},
    };
    for (const auto& c : kCases) {
        startEntry(context);
        context.menuHighlight.place = c.from;
        EXPECT_TRUE(moveMenuHighlight(context, c.move));
        EXPECT_EQ(context.menuHighlight.place, c.to) << "from " << c.from << " move " << int(c.move);
        EXPECT_TRUE(isEntryChoice(context.menuHighlight.place));
    }
}

// On the menu Left and Right leave the band as it is. Down from band 4 wraps to 0, and Up from 0
// wraps to 4.
TEST_F(MenuNavigationTest, TheMenuHighlightGoesUpAndDownRoundTheFiveBands) {
    std::vector<int> bands;
    for (MenuMove m : {MenuMove::Down, MenuMove::Down, MenuMove::Left, MenuMove::Right, MenuMove::Down, MenuMove::Down,
                       MenuMove::Down, MenuMove::Up, MenuMove::Up}) {
        EXPECT_TRUE(moveMenuHighlight(context, m));
        bands.push_back(context.menuHighlight.band);
    }
    EXPECT_EQ(bands, (std::vector<int>{1, 2, 2, 2, 3, 4, 0, 4, 3}));
}

// Outside Menu and EnteringName, moveMenuHighlight returns false and the highlight stays hidden.
// The first move on the menu shows it.
TEST_F(MenuNavigationTest, TheHighlightShowsOnlyOnceMovedAndOnlyOnTheMenuAndTheGrid) {
    EXPECT_FALSE(context.menuHighlight.shown);
    for (int state : {Playing, Paused, ShowingScreen, AwaitingClick}) {
        context.state = state;
        EXPECT_FALSE(moveMenuHighlight(context, MenuMove::Down)) << state;
        EXPECT_FALSE(context.menuHighlight.shown) << state;
    }
    context.state = Menu;
    EXPECT_TRUE(moveMenuHighlight(context, MenuMove::Down));
    EXPECT_TRUE(context.menuHighlight.shown);
    // Another entry starts at A again.
    context.menuHighlight.place = 12;
    startEntry(context);
    EXPECT_EQ(context.menuHighlight.place, 0);
}

TEST_F(MenuNavigationTest, OnOtherScreensAChoiceIsAClickInTheMiddle) {
    for (int state : {ShowingScreen, AwaitingClick, Playing}) {
        context.state = state;
        // On other screens the choice point is the middle of the whole area: 450 across and 360
        // down for this offset area.
        const AreaPoint p = choicePoint(context, ContentRect{10, 0, 710, 900});
        EXPECT_FLOAT_EQ(p.x, 450.0f);
        EXPECT_FLOAT_EQ(p.y, 360.0f);
    }
}

// The whole way from the menu to a name in the table by the keyboard alone.
TEST_F(MenuNavigationTest, TheArrowsAndReturnWriteANameIntoTheTable) {
    // From place 0, Return types A. Right and Return type B. Right and keypad Enter type C. Three
    // Lefts go from place 2 through 1 and 0 and wrap to 39, OK, and Return saves ABC.
    startEntry(context);
    const int32_t kKeys[] = {kKeyReturn, kKeyRight, kKeyReturn, kKeyRight, kKeyPadEnter,
                             kKeyLeft,   kKeyLeft,  kKeyLeft,   kKeyReturn};
    for (int32_t key : kKeys) handleKeyPress(context, key, kWindow);
    EXPECT_EQ(context.state, ShowingScreen);
    EXPECT_STREQ(context.highScores->entry(0).name, "ABC");
    // The table waits for a click; Return gives it and the menu comes back.
    handleKeyPress(context, kKeyReturn, kWindow);
    EXPECT_EQ(context.state, Menu);
    EXPECT_TRUE(shows(*context.world, "   NEW GAME"));
}

}  // namespace
