/*
 * Exercises the main menu, its click bands and credit links, and the high-score name entry through
 * a fake platform and a real World. Each test gets a temporary folder with small game data and
 * points the data and score locations at it. It then initialises a GameContext, which already
 * shows the main menu. Tests drive it with handleMenuClick, showMainMenu, beginNameEntry and
 * handleNameEntryClick, then inspect the TextBox and Stars objects left in the World and the calls
 * the fake recorded.
 */
#include "render/menus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_context.h"
#include "core/platform.h"
#include "objects/stars.h"
#include "persist/high_score_table.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "tests/support/world_objects.h"
#include "tests/support/scoped_env.h"
#include "tests/support/small_game_data.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// The window is 700 high by 900 wide. That gives a 700-pixel main view beside a 200-pixel panel
// column, so the 350 in gridPlace is half the main view.
constexpr ContentRect kWindow{0, 0, 700, 900};

// Collects the text of every TextBox in the order objectsOf returns them, which the tests rely on
// when they index boxes by position.
std::vector<std::string> textsOf(const World& world) {
    std::vector<std::string> texts;
    for (TextBox* box : objectsOf<TextBox>(world)) texts.push_back(box->text());
    return texts;
}

// Needs an exact match of a whole box's text, so a padded menu item must be given with its leading
// spaces.
bool shows(const World& world, const std::string& text) {
    for (const std::string& t : textsOf(world)) {
        if (t == text) return true;
    }
    return false;
}

// The pixel in the middle of place index of the letter grid.
struct Pixel {
    float x, y;
};
// The grid has 8 places to a row, each 0.225 wide and 0.15 tall in device units, with v falling
// row by row. The pixel scale of 350 fits only kWindow. For example, place 0 has u = -0.7875 and v
// = 0.15, giving pixel (74.375, 297.5). Place 37, RUB, gives (468.125, 507.5).
Pixel gridPlace(int index) {
    const double u = -0.9 + 0.225 * (index % 8 + 0.5);
    const double v = 0.225 - 0.15 * (index / 8 + 0.5);
    return {float((u + 1) * 350), float((1 - v) * 350)};
}

// Each test gets a fresh temporary folder, environment and GameContext.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/zarvik_menus_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::create_directory(folder + "/data");
        writeSmallGameData(folder + "/data", 2);
        // Both variables are set before initGameContext runs, so the context is built with the
        // temporary data and score folders in place. The unique_ptrs keep the ScopedEnv objects
        // alive for the whole test.
        dataEnv = std::make_unique<ScopedEnv>("ZARVIK_DATA_DIR", (folder + "/data").c_str());
        scoresEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", folder.c_str());
        initGameContext(context);
    }
    // Removes the folder along with any high-score file a test wrote into it.
    void TearDown() override { fs::remove_all(folder); }

    // Clicks the middle of a grid place, valid only at kWindow's size.
    void click(int index) {
        const Pixel p = gridPlace(index);
        handleNameEntryClick(context, p.x, p.y, kWindow);
    }

    // The game is over with a score that earns a place.
    void startEntry(int32_t score = 20000) {
        // beginNameEntry is entered from ShowingScreen, as after a finished game. The default
        // 20000 earns a place with the SetUp data, while 10000 does not.
        context.state = ShowingScreen;
        context.score = score;
        beginNameEntry(context);
        ASSERT_EQ(context.state, EnteringName);
    }

    // Records what the code under test asks of the platform: command states, opened links, quit
    // requests and the cursor.
    FakePlatform fake;
    std::string folder;
    std::unique_ptr<ScopedEnv> dataEnv;
    std::unique_ptr<ScopedEnv> scoresEnv;
    GameContext context;
};

// Checks that initGameContext alone leaves the main menu showing.
TEST_F(MenusTest, TheMainMenuHasTwoStarfieldsTurningTogetherAndFiveItems) {
    const std::vector<Stars*> stars = objectsOf<Stars>(*context.world);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0]->starCount(), 8000);
    EXPECT_EQ(stars[1]->starCount(), 2000);
    EXPECT_TRUE(stars[0]->isSpinning());
    // Only the size of the first rate is fixed here; its sign may vary from menu to menu, as the
    // next test shows.
    EXPECT_EQ(std::abs(stars[0]->rate()), 1.0);
    EXPECT_DOUBLE_EQ(stars[1]->rate(), stars[0]->rate() * 0.9);

    const char* const kItems[] = {"   NEW GAME", "  ABOUT GAME", "   CONTROLS", " HIGH  SCORES", "     QUIT"};
    const std::vector<TextBox*> boxes = objectsOf<TextBox>(*context.world);
    ASSERT_EQ(boxes.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->text(), kItems[i]);
        EXPECT_EQ(boxes[i]->charsPerLine(), 13);
        EXPECT_FLOAT_EQ(boxes[i]->position().x, -0.5f);
        // Items step down 0.4 each. For example, item 0 sits at 1 - 0.4 + 0.2 + 1/13, about 0.877.
        EXPECT_FLOAT_EQ(boxes[i]->position().y, float(1 - 0.4 * (i + 1) + 0.2 + 1.0 / 13));
        EXPECT_FLOAT_EQ(boxes[i]->bottomRightCorner().x, 0.5f);
        // 86400 seconds is one day, which keeps menu text alive for as long as a menu plausibly
        // stays open.
        EXPECT_DOUBLE_EQ(boxes[i]->lifetimeSeconds(), 86400.0);
        EXPECT_TRUE(boxes[i]->isScreenSpace());
        EXPECT_FALSE(boxes[i]->isScrolling());
    }
    // A fresh context is at level 0, so Continue is off. The next test varies the level.
    EXPECT_FALSE(fake.commandEnabled[kCommandEndGame]);
    EXPECT_TRUE(fake.commandEnabled[kCommandNewGame]);
    EXPECT_FALSE(fake.commandEnabled[kCommandContinue]);
}

// Rebuilds the menu 64 times. A positive product of the two rates means both fields turn the same
// way each time, and across all the rebuilds both directions must occur.
TEST_F(MenusTest, OverManyMenusTheStarfieldsTurnBothWays) {
    bool left = false, right = false;
    for (int i = 0; i < 64; ++i) {
        context.world->clear();
        showMainMenu(context);
        const std::vector<Stars*> stars = objectsOf<Stars>(*context.world);
        ASSERT_EQ(stars.size(), 2u);
        EXPECT_GT(stars[0]->rate() * stars[1]->rate(), 0.0);
        (stars[0]->rate() > 0 ? right : left) = true;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

// With the two levels written in SetUp, only levels 1 and 2 may be continued.
TEST_F(MenusTest, TheMenuOffersContinueOnlyForALevelThatCanBeFlown) {
    const struct {
        int32_t level;
        bool offered;
    } kCases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : kCases) {
        context.level = c.level;
        context.world->clear();
        showMainMenu(context);
        EXPECT_EQ(fake.commandEnabled[kCommandContinue], c.offered) << "level " << c.level;
    }
}

// The expected effect of a click, checked against what the fake platform and the context show
// afterwards.
enum Outcome { NewGame, About, Controls, HighScores, Quit, Nothing, MakerPage, CommunityPage };

TEST_F(MenusTest, AClickOnTheMenuPicksTheBandOrTheWebLinkUnderIt) {
    struct ClickCase {
        float x, y;
        Outcome outcome;
        // Most cases use kWindow. The last four change the window to show that the bands follow
        // its height and its offset.
        ContentRect window = kWindow;
    };
    // Bands end at 140, 280, 420 and 560; the credits panel is x > 700, y > 600.
    const ClickCase kCases[] = {
        {100, 0, NewGame},
        {100, 139.9f, NewGame},
        {100, 140, About},
        {699.9f, 279.9f, About},
        {0, 280, Controls},
        {350, 420, HighScores},
        {350, 559.9f, HighScores},
        {350, 560, Quit},
        {350, 699, Quit},
        {700, 100, Nothing},
        {850, 599, Nothing},
        {701, 600, Nothing},
        {701, 601, MakerPage},
        {899, 650, MakerPage},
        {701, 651, CommunityPage},
        {700, 690, Nothing},
        // Bands follow the window's height in whole pixels: 703 / 5 is 140.
        {100, 140.3f, About, ContentRect{0, 0, 703, 900}},
        {100, 150, About, ContentRect{10, 0, 710, 900}},
        {100, 150.5f, About, ContentRect{10, 0, 710, 900}},
        {100, 149.9f, NewGame, ContentRect{10, 0, 710, 900}},
    };
    // In the last three cases the window starts 10 pixels down, so y 150 is 140 into it and falls
    // on About, while 149.9 is still NewGame.
    for (const auto& c : kCases) {
        SCOPED_TRACE("click at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        // A fresh context per case with level 2, score 500 and one life. A new game shows up as a
        // reset to level 0, score 0 and 3 lives, and an ignored click as score 500 left alone.
        GameContext fresh;
        initGameContext(fresh);
        fresh.level = 2;
        fresh.score = 500;
        fresh.lives = 1;
        fake.openedUrls.clear();
        fake.quitRequested = false;
        fake.cursorHidden = false;
        // Cleared so that NewGame's setting it to 1 can be seen.
        skipNextMotion = 0;
        // Counts all World objects so the ignored-click cases can check that nothing was added.
        const size_t objectsBefore = fresh.world->passive().size() + fresh.world->activeObjects().size();

        handleMenuClick(fresh, c.x, c.y, c.window);

        EXPECT_EQ(fake.quitRequested, c.outcome == Quit);
        if (c.outcome == MakerPage) {
            EXPECT_EQ(fake.openedUrls, std::vector<std::string>{kMakerAddress});
        } else if (c.outcome == CommunityPage) {
            EXPECT_EQ(fake.openedUrls, std::vector<std::string>{kCommunityAddress});
        } else {
            EXPECT_TRUE(fake.openedUrls.empty());
        }
        switch (c.outcome) {
            case NewGame:
                EXPECT_EQ(fresh.state, AwaitingClick);
                EXPECT_EQ(fresh.level, 0);
                EXPECT_EQ(fresh.score, 0);
                EXPECT_EQ(fresh.lives, 3);
                EXPECT_EQ(skipNextMotion, 1);
                EXPECT_TRUE(fake.cursorHidden);
                // A new game hides the cursor and moves it to the window's centre, using integer
                // halves of the window's size.
                EXPECT_EQ(fake.cursorX, c.window.left + (c.window.right - c.window.left) / 2);
                EXPECT_EQ(fake.cursorY, c.window.top + (c.window.bottom - c.window.top) / 2);
                EXPECT_TRUE(shows(*fresh.world, "INTRO"));
                break;
            case About:
                EXPECT_EQ(fresh.state, ShowingScreen);
                EXPECT_TRUE(shows(*fresh.world, "ABOUT"));
                break;
            case Controls:
                EXPECT_EQ(fresh.state, ShowingScreen);
                EXPECT_TRUE(shows(*fresh.world, "KEYS"));
                break;
            case HighScores: {
                EXPECT_EQ(fresh.state, ShowingScreen);
                // Opening the high-score screen from the menu zeroes the score, which stops a
                // later beginNameEntry from offering the grid.
                EXPECT_EQ(fresh.score, 0);
                const std::vector<Stars*> stars = objectsOf<Stars>(*fresh.world);
                ASSERT_EQ(stars.size(), 1u);
                EXPECT_EQ(stars[0]->starCount(), 4000);
                EXPECT_TRUE(stars[0]->isSpinning());
                EXPECT_DOUBLE_EQ(stars[0]->rate(), 1.0);
                const std::vector<std::string> texts = textsOf(*fresh.world);
                ASSERT_EQ(texts.size(), 1u);
                // The table's first 30 characters are its heading. Entries follow, as the OK test
                // reads at offset 30.
                EXPECT_EQ(texts[0].substr(0, 30), "  HIGH SCORES  ---------------");
                break;
            }
            case Quit:
            case Nothing:
            case MakerPage:
            case CommunityPage:
                EXPECT_EQ(fresh.state, Menu);
                EXPECT_EQ(fresh.score, 500);
                // Quit, ignored clicks and both web links leave state, score and World untouched.
                // Quit only asks the platform to quit.
                EXPECT_EQ(fresh.world->passive().size() + fresh.world->activeObjects().size(), objectsBefore);
                break;
        }
    }
}

// At every size the click targets are where they are drawn: the menu's bands divide the
// height in fifths, the main view ends where the panel column begins (200 pixels at 700
// high, in scale), the credits are the column's foot (100 pixels at 700 high) with the
// maker's half above the community's, and the letter grid lies in the main view's own
// coordinates.
TEST_F(MenusTest, EveryClickTargetScalesWithTheWindow) {
    // Panel width and credits height scale with the window's height alone: 200 and 100 at 700
    // high.
    struct ScaleCase {
        ContentRect window;
        int panel;    // the column's width
        int credits;  // the credits panel's height
    };
    // The third window keeps 900 width at 525 height. The panel shrinks to 150 and the main view
    // grows to 750, so width and height scale separately.
    const ScaleCase kScales[] = {
        {ContentRect{0, 0, 1400, 1800}, 400, 200},
        {ContentRect{0, 0, 525, 675}, 150, 75},
        {ContentRect{0, 0, 525, 900}, 150, 75},
    };
    for (const ScaleCase& sc : kScales) {
        const ContentRect w = sc.window;
        SCOPED_TRACE(testing::Message() << w.right << " x " << w.bottom);
        const float H = float(w.bottom), W = float(w.right), mainW = W - float(sc.panel);
        struct Target {
            float x, y;
            Outcome outcome;
        };
        // Bands are probed at their middles. About is probed again half a pixel either side of the
        // main view's edge. The credits are probed at three quarters and one quarter of their
        // height above the bottom, and once just above them.
        const Target kTargets[] = {
            {mainW / 2, H * 0.1f, NewGame},        {mainW / 2, H * 0.3f, About},
            {mainW / 2, H * 0.5f, Controls},       {mainW / 2, H * 0.7f, HighScores},
            {mainW / 2, H * 0.9f, Quit},           {mainW - 0.5f, H * 0.3f, About},
            {mainW + 0.5f, H * 0.3f, Nothing},     {W - 5, H - sc.credits * 0.75f, MakerPage},
            {W - 5, H - sc.credits * 0.25f, CommunityPage}, {mainW + 5, H - sc.credits - 5.0f, Nothing},
        };
        for (const Target& t : kTargets) {
            SCOPED_TRACE(testing::Message() << "click at " << t.x << ", " << t.y);
            GameContext fresh;
            initGameContext(fresh);
            fresh.score = 500;
            fake.openedUrls.clear();
            fake.quitRequested = false;
            handleMenuClick(fresh, t.x, t.y, w);
            EXPECT_EQ(fake.quitRequested, t.outcome == Quit);
            const std::vector<std::string> opened =
                t.outcome == MakerPage       ? std::vector<std::string>{kMakerAddress}
                : t.outcome == CommunityPage ? std::vector<std::string>{kCommunityAddress}
                                             : std::vector<std::string>{};
            EXPECT_EQ(fake.openedUrls, opened);
            const char* shown = t.outcome == NewGame    ? "INTRO"
                                : t.outcome == About    ? "ABOUT"
                                : t.outcome == Controls ? "KEYS"
                                                        : nullptr;
            if (shown != nullptr) {
                EXPECT_TRUE(shows(*fresh.world, shown));
            }
            if (t.outcome == HighScores) {
                EXPECT_EQ(fresh.state, ShowingScreen);
            }
            if (t.outcome == Nothing || t.outcome == MakerPage || t.outcome == CommunityPage) {
                EXPECT_EQ(fresh.state, Menu);
            }
        }

        // The letter grid: the middle of every place gives its letter, RUB and OK theirs.
        for (int index : {0, 7, 12, 28, 37, 39}) {
            SCOPED_TRACE(index);
            startEntry();
            const double u = -0.9 + 0.225 * (index % 8 + 0.5);
            const double v = 0.225 - 0.15 * (index / 8 + 0.5);
            // The same u and v as gridPlace, but scaled by half the main view's width and half the
            // height instead of a fixed 350.
            const float x = float((u + 1) * mainW / 2), y = float((1 - v) * H / 2);
            // RUB needs a letter to remove, so an A is entered first at place 0, scaled the same
            // way.
            if (index == 37) {
                handleNameEntryClick(context, gridPlace(0).x * mainW / 700, gridPlace(0).y * H / 700, w);
                ASSERT_EQ(context.entryLength, 1);
            }
            handleNameEntryClick(context, x, y, w);
            // Places below 29 hold letters. Place 39, OK, ends the entry and shows the table.
            if (index < 29) {
                EXPECT_EQ(context.entryName[0], entryLetters[index]);
                EXPECT_EQ(context.entryLength, 1);
            } else if (index == 37) {
                EXPECT_EQ(context.entryLength, 0);
            } else {
                EXPECT_EQ(context.state, ShowingScreen);
            }
        }
    }
}

// A zero, a too-low or a negative score skips the grid, and the main menu with its two starfields
// is built at once.
TEST_F(MenusTest, AScreenEndsInTheMenuWhenTheScoreEarnsNoPlace) {
    const int32_t kScores[] = {0, 10000, -5};
    for (int32_t score : kScores) {
        context.state = ShowingScreen;
        context.score = score;
        beginNameEntry(context);
        EXPECT_EQ(context.state, Menu) << "score " << score;
        EXPECT_EQ(objectsOf<Stars>(*context.world).size(), 2u);
        EXPECT_TRUE(shows(*context.world, "   NEW GAME"));
    }
}

// A stale entryLength of 2 shows that beginNameEntry resets the name.
TEST_F(MenusTest, AGoodScoreOpensTheLetterGrid) {
    context.entryLength = 2;
    startEntry();
    EXPECT_EQ(context.entryLength, 0);
    EXPECT_STREQ(context.entryName, "");
    EXPECT_EQ(context.entryNameBox, nullptr);
    ASSERT_NE(context.entryGridBox, nullptr);
    const std::string& grid = context.entryGridBox->text();
    // Seven lines of 24 characters, with each of the 8 places 3 characters wide. RUB takes
    // characters 15 to 17, place 5, and OK takes 21 to 23, place 7 of the last row.
    ASSERT_EQ(grid.size(), 7u * 24);
    EXPECT_EQ(grid.substr(0, 24), " YOU GOT A HIGH SCORE   ");
    EXPECT_EQ(grid.substr(48, 24), " A  B  C  D  E  F  G  H ");
    EXPECT_EQ(grid.substr(120, 24), " Y  Z  !  _  .          ");
    EXPECT_EQ(grid.substr(144, 24), "               RUB   OK ");
    EXPECT_EQ(context.entryGridBox->charsPerLine(), 24);
    EXPECT_FLOAT_EQ(context.entryGridBox->position().x, -0.9f);
    EXPECT_FLOAT_EQ(context.entryGridBox->position().y, 0.525f);
    EXPECT_FLOAT_EQ(context.entryGridBox->bottomRightCorner().x, 0.9f);
    // Only the grid and the three-cell underline exist until the first letter is chosen.
    EXPECT_EQ(textsOf(*context.world), (std::vector<std::string>{grid, "___"}));
    // The underline's cells are the name label's: 24 to a line from -0.1125 to 0.9.
    TextBox* underline = objectsOf<TextBox>(*context.world)[1];
    EXPECT_EQ(underline->charsPerLine(), 24);
    EXPECT_FLOAT_EQ(underline->position().x, -0.1125f);
    // 0.02 below the name label's top of -0.655, so the underline sits beneath the letters.
    EXPECT_FLOAT_EQ(underline->position().y, -0.675f);
    EXPECT_FLOAT_EQ(underline->bottomRightCorner().x, 0.9f);
    for (const TextBox* box : objectsOf<TextBox>(*context.world)) {
        EXPECT_TRUE(box->isScreenSpace());
        EXPECT_FALSE(box->isScrolling());
        EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 86400.0);
    }
    // The entry screen shows no starfield.
    EXPECT_TRUE(objectsOf<Stars>(*context.world).empty());
}

TEST_F(MenusTest, EachGridPlaceGivesItsLetter) {
    EXPECT_STREQ(entryLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ!_.");
    const struct {
        int index;
        char letter;
    } kCases[] = {{0, 'A'}, {7, 'H'}, {8, 'I'}, {15, 'P'}, {23, 'X'}, {24, 'Y'}, {26, '!'}, {27, '_'}, {28, '.'}};
    for (const auto& c : kCases) {
        startEntry();
        click(c.index);
        EXPECT_EQ(context.entryName[0], c.letter) << "place " << c.index;
        EXPECT_EQ(context.entryLength, 1);
    }
}

// The name holds at most three letters, so the fourth click, D, leaves SHA unchanged.
TEST_F(MenusTest, TheFourthLetterIsIgnoredAndRubTakesTheLastOneBack) {
    startEntry();
    click(18);  // S
    click(7);   // H
    click(0);   // A
    click(3);   // D
    EXPECT_STREQ(context.entryName, "SHA");
    EXPECT_EQ(context.entryLength, 3);

    // RUB removes only the last letter, which makes room for another.
    click(37);
    EXPECT_STREQ(context.entryName, "SH");
    click(28);
    EXPECT_STREQ(context.entryName, "SH.");
    EXPECT_EQ(context.entryLength, 3);
}

// RUB with no letters, and places 29 to 36 and 38, change nothing and create no name label.
TEST_F(MenusTest, RubOnAnEmptyNameAndTheEmptyPlacesDoNothing) {
    startEntry();
    click(37);
    EXPECT_EQ(context.entryLength, 0);
    EXPECT_EQ(context.entryNameBox, nullptr);
    const int kEmptyPlaces[] = {29, 30, 31, 32, 33, 34, 35, 36, 38};
    for (int index : kEmptyPlaces) {
        click(index);
        EXPECT_EQ(context.entryLength, 0) << "place " << index;
        EXPECT_EQ(context.entryNameBox, nullptr) << "place " << index;
        EXPECT_EQ(context.state, EnteringName);
    }
}

// For example, x 35 is (-0.9 + 1) * 350 and y 271.25 is (1 - 0.225) * 350, so clicks exactly on or
// outside the edges are refused.
TEST_F(MenusTest, OnlyClicksStrictlyInsideTheGridCount) {
    // The grid spans u from -0.9 to 0.9 (x 35 to 665) and v from -0.525 to 0.225
    // (y 271.25 to 533.75). At y 300 the letters of the top row lie under the click;
    // at x 620 and the bottom the click falls on OK.
    const struct {
        float x, y;
        bool taken;
    } kCases[] = {
        {35, 300, false},     {35.1f, 300, true},   {665.01f, 300, false}, {664.9f, 300, true},
        {300, 271.2f, false}, {300, 271.3f, true},  {620, 533.8f, false},  {620, 533.7f, true},
        {300, 10, false},     {800, 300, false},    {-5, 300, false},
    };
    for (const auto& c : kCases) {
        startEntry();
        handleNameEntryClick(context, c.x, c.y, kWindow);
        // A click counts as taken if it added a letter or pressed OK.
        const bool taken = context.entryLength == 1 || context.state == ShowingScreen;
        EXPECT_EQ(taken, c.taken) << "click at " << c.x << ", " << c.y;
    }
    // Right at the right-hand edge of the top row the last letter of that row is taken.
    startEntry();
    // x 664.99 still maps to column 7, and y 272 is row 0, so the letter is H.
    handleNameEntryClick(context, 664.99f, 272, kWindow);
    EXPECT_STREQ(context.entryName, "H");
}

// Every letter or RUB makes a new name label. The old one stays in the World until its next update
// removes it.
TEST_F(MenusTest, EachChangeReplacesTheNameLabel) {
    startEntry();
    click(0);
    TextBox* first = context.entryNameBox;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "A");
    EXPECT_EQ(first->charsPerLine(), 24);
    EXPECT_FLOAT_EQ(first->position().x, -0.1125f);
    EXPECT_FLOAT_EQ(first->position().y, -0.655f);
    EXPECT_FLOAT_EQ(first->bottomRightCorner().x, 0.9f);
    EXPECT_TRUE(first->isScreenSpace());
    EXPECT_DOUBLE_EQ(first->lifetimeSeconds(), 86400.0);

    click(1);
    ASSERT_NE(context.entryNameBox, first);
    EXPECT_EQ(context.entryNameBox->text(), "AB");
    EXPECT_TRUE(shows(*context.world, "A"));
    // One short update is enough to drop the replaced label.
    context.world->update(0.01);
    EXPECT_FALSE(shows(*context.world, "A"));
    EXPECT_TRUE(shows(*context.world, "AB"));

    click(37);
    context.world->update(0.01);
    EXPECT_FALSE(shows(*context.world, "AB"));
    EXPECT_EQ(context.entryNameBox->text(), "A");
}

// OK stores the name padded with spaces to three characters, writes the table to disk, clears both
// entry pointers and zeroes the score.
TEST_F(MenusTest, OkStoresTheNameAndShowsTheStillTable) {
    startEntry(23456);
    click(25);  // Z
    click(39);
    EXPECT_EQ(context.state, ShowingScreen);
    EXPECT_EQ(context.score, 0);
    EXPECT_EQ(context.entryGridBox, nullptr);
    EXPECT_EQ(context.entryNameBox, nullptr);
    EXPECT_STREQ(context.highScores->entry(0).name, "Z  ");
    EXPECT_EQ(context.highScores->entry(0).score, 23456u);
    // A second table read from the same file proves the entry was saved and not only kept in
    // memory.
    EXPECT_STREQ(HighScoreTable(context.highScores->filePath()).entry(0).name, "Z  ");

    const std::vector<Stars*> stars = objectsOf<Stars>(*context.world);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]->starCount(), 4000);
    // Unlike the table opened from the menu, this one is still.
    EXPECT_FALSE(stars[0]->isSpinning());
    const std::vector<std::string> texts = textsOf(*context.world);
    ASSERT_EQ(texts.size(), 1u);
    // The score is padded to seven digits with zeros and followed by five spaces and the padded
    // name.
    EXPECT_EQ(texts[0].substr(30, 15), "0023456     Z  ");
}

// Three spaces are stored when OK is pressed before any letter.
TEST_F(MenusTest, OkWithNoLettersStoresAnEmptyName) {
    startEntry();
    click(39);
    EXPECT_STREQ(context.highScores->entry(0).name, "   ");
    EXPECT_EQ(context.highScores->entry(0).score, 20000u);
}

// After OK the score is 0, so the next beginNameEntry returns to the menu.
TEST_F(MenusTest, AfterTheTableTheNextClickReturnsToTheMenu) {
    startEntry();
    click(39);
    beginNameEntry(context);
    EXPECT_EQ(context.state, Menu);
    EXPECT_TRUE(shows(*context.world, "     QUIT"));

    context.score = 50000;
    // y 500 is in the high-score band, 420 to 560. Opening that screen zeroes the 50000, so the
    // following beginNameEntry goes to the menu.
    handleMenuClick(context, 100, 500, kWindow);
    ASSERT_EQ(context.state, ShowingScreen);
    beginNameEntry(context);
    EXPECT_EQ(context.state, Menu);
}

// A click at y 10 starts a new game, which clears the World. startEntry must then drop the old
// label pointer instead of replacing a box that is gone.
TEST_F(MenusTest, ANewEntryForgetsTheLabelOfAnAbandonedOne) {
    startEntry();
    click(0);
    ASSERT_NE(context.entryNameBox, nullptr);
    // A new game in the middle of the entry clears the World, label and all.
    handleMenuClick(context, 100, 10, kWindow);
    startEntry();
    EXPECT_EQ(context.entryNameBox, nullptr);
    click(1);
    EXPECT_STREQ(context.entryName, "B");
    EXPECT_EQ(context.entryNameBox->text(), "B");
}

}  // namespace
