/*
 * Tests the panel labels that the HUD builds: the radar zoom label made from radarRange, and the
 * score and time labels made from the context's score, the ship's bonus and the ship's level
 * clock. updateScoreAndTime compares each value with the globals lastShownSeconds and
 * lastShownScore and replaces a label only when that value has changed. The fixture therefore
 * resets those globals and builds first labels whose bottom corner lies at -1.5, which a rebuilt
 * label (bottom -1) can be told from. The last test checks where the credits panel puts its two
 * web hosts.
 */
#include "render/hud.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/game_context.h"
#include "objects/your_ship.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"

namespace {

// The status labels as a new window has them: their lower corner lies at -1.5, every
// rebuilt label's at -1, which tells a rebuilt label from the first one.
constexpr float kFirstLabelBottom = -1.5f;
constexpr float kRebuiltLabelBottom = -1.0f;

class HudTest : public ::testing::Test {
protected:
    // Both shown-value globals start at zero, so a first update at level second 0 with a score of
    // 0 sees no change.
    void SetUp() override {
        lastShownSeconds = 0;
        lastShownScore = 0;
        context.state = Playing;
        context.ship = &ship;
        // The arguments are the text, characters per line, top-left corner, bottom-right corner
        // and lifetime in seconds, as the checks on position, bottomRightCorner, charsPerLine and
        // lifetimeSeconds below read them back.
        context.scoreBox = std::make_unique<TextBox>("0000000", 10, Vec3(-0.9f, -0.07f, 1),
                                                     Vec3(0.9f, kFirstLabelBottom, 1), 86400.0, 1, 0);
        context.timeBox = std::make_unique<TextBox>("0:00", 10, Vec3(-0.9f, -0.57f, 1),
                                                    Vec3(0.9f, kFirstLabelBottom, 1), 86400.0, 1, 0);
    }

    // The level clock starts 2 s after the ship is built.
    void flyUntilLevelSecond(int seconds) { ship.update(seconds + 2.0 - ship.clockSeconds()); }

    FakePlatform fake;
    YourShip ship;
    GameContext context;
};

struct ZoomCase {
    int radarRange;
    const char* text;
};

// Integer factors stand right-aligned in three places after 16 blanks; fractional ones
// follow 15 blanks. Every line is 20 characters.
const ZoomCase kZoomCases[] = {
    {2, "                 64x"},   {4, "                 32x"},   {8, "                 16x"},
    {16, "                  8x"},  {32, "                  4x"},  {64, "                  2x"},
    {128, "               1.00x"}, {256, "               0.50x"}, {512, "               0.25x"},
    {3, "                 42x"},   {1, "                128x"},
};

// The factor is 128 divided by radarRange. A range of 64 gives 2x and 256 gives 0.50x. Factors
// above one are whole numbers, with the fraction dropped, so a range of 3 shows 42x and not
// 42.67x.
TEST_F(HudTest, ZoomLabelShowsTheFactorAtTheRightEndOfTheLine) {
    for (const ZoomCase& c : kZoomCases) {
        SCOPED_TRACE(c.radarRange);
        context.radarRange = c.radarRange;
        updateRadarRangeLabel(context);
        ASSERT_NE(context.radarRangeBox, nullptr);
        EXPECT_EQ(context.radarRangeBox->text(), c.text);
        EXPECT_EQ(context.radarRangeBox->text().size(), 20u);
        EXPECT_EQ(context.radarRangeBox->charsPerLine(), 20);
        EXPECT_FLOAT_EQ(context.radarRangeBox->position().x, -0.9f);
        EXPECT_FLOAT_EQ(context.radarRangeBox->position().y, -0.72f);
        EXPECT_FLOAT_EQ(context.radarRangeBox->bottomRightCorner().y, -1.0f);
        EXPECT_TRUE(context.radarRangeBox->isScreenSpace());
        EXPECT_FALSE(context.radarRangeBox->isScrolling());
        EXPECT_DOUBLE_EQ(context.radarRangeBox->lifetimeSeconds(), 86400.0);
    }
}

// A range of 0 shows the same 128x as a range of 1, so an empty range is treated like a range of
// one.
TEST_F(HudTest, ZoomLabelForAnEmptyRangeDoesNotDivideByZero) {
    context.radarRange = 0;
    updateRadarRangeLabel(context);
    ASSERT_NE(context.radarRangeBox, nullptr);
    EXPECT_EQ(context.radarRangeBox->text(), "                128x");
}

// At level second 0 with a score of 0 both values equal the reset globals, so the labels from
// SetUp stay, still at bottom -1.5.
TEST_F(HudTest, FirstFrameWithNoScoreAndNoTimeRebuildsNothing) {
    flyUntilLevelSecond(0);
    updateScoreAndTime(context);
    EXPECT_EQ(context.timeBox->text(), "0:00");
    EXPECT_FLOAT_EQ(context.timeBox->bottomRightCorner().y, kFirstLabelBottom);
    EXPECT_EQ(context.scoreBox->text(), "0000000");
    EXPECT_FLOAT_EQ(context.scoreBox->bottomRightCorner().y, kFirstLabelBottom);
}

struct TimeCase {
    int seconds;
    const char* text;
};

// Minutes are not folded into hours: 3671 s is 61 min 11 s and shows as 61:11.
TEST_F(HudTest, TimeLabelReadsMinutesAndTwoDigitsOfSeconds) {
    const TimeCase kCases[] = {{1, "0:01"}, {59, "0:59"}, {60, "1:00"}, {75, "1:15"}, {600, "10:00"}, {3671, "61:11"}};
    for (const TimeCase& c : kCases) {
        SCOPED_TRACE(c.seconds);
        flyUntilLevelSecond(c.seconds);
        // Confirms the arithmetic in flyUntilLevelSecond before the label is judged.
        ASSERT_EQ(ship.levelSeconds(), c.seconds);
        updateScoreAndTime(context);
        ASSERT_NE(context.timeBox, nullptr);
        EXPECT_EQ(context.timeBox->text(), c.text);
        EXPECT_EQ(lastShownSeconds, c.seconds);
        EXPECT_FLOAT_EQ(context.timeBox->position().y, -0.57f);
        EXPECT_FLOAT_EQ(context.timeBox->bottomRightCorner().y, kRebuiltLabelBottom);
        EXPECT_EQ(context.timeBox->charsPerLine(), 10);
        EXPECT_TRUE(context.timeBox->isScreenSpace());
    }
}

// The label's address is compared, so rebuilding a label with the same text would also fail this
// test.
TEST_F(HudTest, TimeLabelIsRebuiltOnlyWhenTheSecondChanges) {
    flyUntilLevelSecond(5);
    updateScoreAndTime(context);
    const TextBox* shown = context.timeBox.get();
    // Still within second 5: the same label stays.
    ship.update(0.5);
    updateScoreAndTime(context);
    EXPECT_EQ(context.timeBox.get(), shown);
    EXPECT_EQ(context.timeBox->text(), "0:05");
}

struct ScoreCase {
    int score;
    int bonus;
    const char* text;
};

// The number shown is score plus bonus, in seven digits, keeping only the lowest seven: 12345678
// shows 2345678 and 10000000 shows 0000000. lastShownScore keeps the full sum.
TEST_F(HudTest, ScoreLabelShowsSevenDigitsOfScoreAndBonus) {
    const ScoreCase kCases[] = {
        {1234, 0, "0001234"}, {1000, 200, "0001200"}, {0, 100, "0000100"},
        {9999999, 0, "9999999"}, {12345678, 0, "2345678"}, {10000000, 0, "0000000"},
    };
    for (const ScoreCase& c : kCases) {
        SCOPED_TRACE(c.score);
        context.score = c.score;
        // Passes the difference from the ship's current bonus, so the bonus ends up equal to the
        // case's bonus.
        ship.addBonus(c.bonus - ship.bonus());
        updateScoreAndTime(context);
        ASSERT_NE(context.scoreBox, nullptr);
        EXPECT_EQ(context.scoreBox->text(), c.text);
        EXPECT_EQ(lastShownScore, c.score + c.bonus);
        EXPECT_FLOAT_EQ(context.scoreBox->position().y, -0.07f);
        EXPECT_FLOAT_EQ(context.scoreBox->bottomRightCorner().y, kRebuiltLabelBottom);
        EXPECT_EQ(context.scoreBox->charsPerLine(), 10);
    }
}

// A shown score of 5400 left from an earlier game differs from the new 0. The label is rebuilt as
// zeros, and the global falls back to 0.
TEST_F(HudTest, NewGameAfterAScoredOneShowsZeroAgain) {
    lastShownScore = 5400;
    context.score = 0;
    updateScoreAndTime(context);
    EXPECT_EQ(context.scoreBox->text(), "0000000");
    EXPECT_FLOAT_EQ(context.scoreBox->bottomRightCorner().y, kRebuiltLabelBottom);
    EXPECT_EQ(lastShownScore, 0);
}

// Outside Playing, or with no ship, updateScoreAndTime leaves both labels and both globals as they
// were, even though 30 s and 4000 points are waiting to be shown.
TEST_F(HudTest, LabelsKeepTheirLastValuesOutsidePlay) {
    flyUntilLevelSecond(30);
    context.score = 4000;
    const int kNotPlaying[] = {Menu, Paused, ShowingScreen, AwaitingClick, EnteringName};
    for (int state : kNotPlaying) {
        SCOPED_TRACE(state);
        context.state = state;
        updateScoreAndTime(context);
        EXPECT_EQ(context.timeBox->text(), "0:00");
        EXPECT_EQ(context.scoreBox->text(), "0000000");
        EXPECT_EQ(lastShownSeconds, 0);
        EXPECT_EQ(lastShownScore, 0);
    }
    context.state = Playing;
    context.ship = nullptr;
    updateScoreAndTime(context);
    EXPECT_EQ(context.timeBox->text(), "0:00");
    EXPECT_EQ(context.scoreBox->text(), "0000000");
}

// The ship flies on for 1.5 s after hit, yet the label stays at 0:12, the moment of the hit.
TEST_F(HudTest, TimeLabelStopsAtTheMomentOfDestruction) {
    flyUntilLevelSecond(12);
    ship.hit();
    ship.update(1.5);
    updateScoreAndTime(context);
    EXPECT_EQ(context.timeBox->text(), "0:12");
}

// The host of a web address: what stands between "//" and the next "/".
std::string hostOf(const std::string& address) {
    // Without "//" the host starts at index 0. When no "/" follows, find gives npos and substr
    // takes the rest of the text.
    const size_t start = address.find("//") == std::string::npos ? 0 : address.find("//") + 2;
    return address.substr(start, address.find('/', start) - start);
}

std::string upperCase(std::string s) {
    // Each character is cast to unsigned char first, because std::toupper needs a value that fits
    // in unsigned char.
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

bool isReservedExampleHost(const std::string& host) {
    for (const std::string& domain : {std::string(".example.com"), std::string(".example.org"),
                                     std::string(".example.net"), std::string(".example")}) {
        // The host must be longer than the suffix, so a host that is only the suffix itself does
        // not count.
        if (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0) {
            return true;
        }
    }
    return false;
}

TEST(HudPanels, TheWebLinksAreExampleAddressesShownInTheHalvesTheirClicksUse) {
    FakePlatform fake;
    GameContext c;
    initGameContext(c);
    ASSERT_NE(c.creditsBox, nullptr);
    TextBox& credits = *c.creditsBox;

    // The opened addresses are 26 and 25 characters long, under reserved example domains,
    // and name the hosts the credits show.
    const std::string maker = hostOf(kMakerAddress);
    const std::string community = hostOf(kCommunityAddress);
    EXPECT_EQ(std::strlen(kMakerAddress), 26u);
    EXPECT_EQ(std::strlen(kCommunityAddress), 25u);
    EXPECT_TRUE(isReservedExampleHost(maker)) << maker;
    EXPECT_TRUE(isReservedExampleHost(community)) << community;
    // The credits text begins with the maker's host in capitals and ends with the community's host
    // as it is written.
    EXPECT_EQ(credits.text().substr(0, maker.size()), upperCase(maker));
    EXPECT_EQ(credits.text().substr(credits.text().size() - community.size()), community);

    // In the credits panel (y from 0 to 1) the maker's line stands wholly in the upper
    // half and the community's wholly in the lower, where the clicks expect them.
    const Vec3 topLeft = credits.position();
    const Vec3 bottomRight = credits.bottomRightCorner();
    // A character cell is the panel's width divided by charsPerLine. The glyph height is taken as
    // twice the cell width less its 1/3.75 part.
    const double cellWidth = (double(bottomRight.x) - double(topLeft.x)) / credits.charsPerLine();
    const double glyphHeight = 2.0 * (cellWidth - cellWidth / 3.75);
    const GlyphOrigin upper = glyphOrigin(0, credits.charsPerLine(), topLeft, bottomRight);
    // The community line starts at the first non-blank character after the maker's host, and that
    // index gives its glyph origin.
    const size_t lowerStart = credits.text().find_first_not_of(' ', maker.size());
    const GlyphOrigin lower = glyphOrigin(int(lowerStart), credits.charsPerLine(), topLeft, bottomRight);
    // A glyph's top is its origin y and its bottom is that y less the glyph height; both must lie
    // in the same half of the panel.
    EXPECT_LE(upper.y, 1.0);
    EXPECT_GT(upper.y - glyphHeight, 0.5);
    EXPECT_LT(lower.y, 0.5);
    EXPECT_GT(lower.y - glyphHeight, 0.0);
}

}  // namespace
