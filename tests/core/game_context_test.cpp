/*
 * Checks what initGameContext leaves in a fresh GameContext: its starting state and counters, the
 * parts it owns, the panel and credit labels with their texts and corners, and how the credits
 * text lies on 20-character lines. Each test builds a FakePlatform, then a context, then
 * initialises it, so nothing carries from one test to the next. The label boxes are read through
 * the context's members and are checked to be absent from the World's passive list.
 */
#include "core/game_context.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "level/level_set.h"
#include "persist/high_score_table.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "world/world.h"

namespace {

TEST(GameContext, ANewGameWindowStartsInTheMenuWithThreeSpareShips) {
    FakePlatform fake;
    GameContext c;
    initGameContext(c);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(c.lives, 3);
    EXPECT_EQ(c.radarRange, 128);
    EXPECT_EQ(c.running, 1);
    EXPECT_EQ(c.infoShown, 1);
    EXPECT_DOUBLE_EQ(c.fieldOfView, 20.0);
    EXPECT_EQ(c.multisampleMode, 0);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_EQ(c.pauseBox, nullptr);
    EXPECT_FALSE(c.frameTimer);
    EXPECT_EQ(c.entryGridBox, nullptr);
    EXPECT_EQ(c.entryNameBox, nullptr);
    EXPECT_EQ(c.radarRangeBox, nullptr);
    EXPECT_EQ(c.entryLength, 0);
    // ASSERT stops the test here, so the World is never read through a null pointer.
    ASSERT_NE(c.highScores, nullptr);
    ASSERT_NE(c.levelSet, nullptr);
    ASSERT_NE(c.world, nullptr);
    // The main menu is already in the World.
    EXPECT_FALSE(c.world->passive().empty());
}

TEST(GameContext, PanelLabelsAreMadeOnceWithTheirTextsAndPlaces) {
    FakePlatform fake;
    GameContext c;
    initGameContext(c);
    struct LabelCase {
        const char* name;
        const TextBox* box;
        const char* text;
        int charsPerLine;
        Vec3 topLeft;
        Vec3 bottomRight;
        bool screenSpace;
    };
    // Every label shares a lifetime of 86400 s and does not scroll. The credits box alone is not
    // in screen space. Its text is left null here and is checked in the test below.
    const LabelCase kCases[] = {
        {"gauges", c.gaugeLabelBox.get(), "  shots  mines  speed  ", 23, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), true},
        {"side", c.radarSideLabel.get(), "RADAR (SIDE)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), true},
        {"top", c.radarTopLabel.get(), "RADAR (TOP)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), true},
        {"rear", c.radarRearLabel.get(), "RADAR (REAR)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), true},
        {"level", c.levelBox.get(), "LEVEL 1", 10, Vec3(-0.9f, 0.93f, 1), Vec3(0.9f, -1.5f, 1), true},
        {"lives", c.livesBox.get(), "3 LIVES", 10, Vec3(-0.9f, 0.43f, 1), Vec3(0.9f, -1.5f, 1), true},
        {"score", c.scoreBox.get(), "0000000", 10, Vec3(-0.9f, -0.07f, 1), Vec3(0.9f, -1.5f, 1), true},
        {"time", c.timeBox.get(), "0:00", 10, Vec3(-0.9f, -0.57f, 1), Vec3(0.9f, -1.5f, 1), true},
        {"credits", c.creditsBox.get(), nullptr, 20, Vec3(-0.9f, 0.77f, 1), Vec3(0.9f, -1.5f, 1), false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.box, nullptr);
        if (k.text != nullptr) {
            EXPECT_EQ(k.box->text(), k.text);
        }
        EXPECT_EQ(k.box->charsPerLine(), k.charsPerLine);
        // position() is reached through const_cast, so it can be called only on a non-const box.
        EXPECT_EQ(const_cast<TextBox*>(k.box)->position(), k.topLeft);
        EXPECT_EQ(k.box->bottomRightCorner(), k.bottomRight);
        EXPECT_DOUBLE_EQ(k.box->lifetimeSeconds(), 86400.0);
        EXPECT_EQ(k.box->isScreenSpace(), k.screenSpace);
        EXPECT_FALSE(k.box->isScrolling());
    }
    // The labels belong to the record, not to the World.
    for (Object* o : c.world->passive()) {
        // Each World object is compared with every label, so a label that is also in the World
        // fails with that label's name.
        for (const auto& k : kCases) EXPECT_NE(o, static_cast<const Object*>(k.box)) << k.name;
    }
}

std::string lowered(std::string s) {
    // Each char goes through unsigned char before tolower, since passing a negative char other
    // than EOF is undefined.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

TEST(GameContext, CreditsPutTheMakerOnLineOneAndTheCommunityOnLineThree) {
    FakePlatform fake;
    GameContext c;
    initGameContext(c);
    ASSERT_NE(c.creditsBox, nullptr);
    const std::string t = c.creditsBox->text();
    constexpr size_t kPerLine = 20;
    // 19 letters of the maker's address, 22 blanks, 17 of the community's.
    ASSERT_EQ(t.size(), 19u + 22u + 17u);
    // The three parts sit at indices 0 to 18, 19 to 40 and 41 to 57: 19 + 22 = 41 and 41 + 17 =
    // 58.
    const std::string maker = t.substr(0, 19);
    const std::string blanks = t.substr(19, 22);
    const std::string community = t.substr(41);
    EXPECT_EQ(blanks, std::string(22, ' '));
    EXPECT_EQ(maker.find(' '), std::string::npos);
    EXPECT_EQ(community.find(' '), std::string::npos);
    // The second address stands on line 3 after one blank.
    EXPECT_EQ(t.find_first_not_of(' ', 19) / kPerLine, 2u);
    EXPECT_EQ(t.find_first_not_of(' ', 19) % kPerLine, 1u);
    // Capitals first, small letters second, and each names the page its click opens.
    EXPECT_NE(lowered(maker), maker);
    for (char ch : maker) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << maker;
    EXPECT_EQ(lowered(community), community);
    // Only the lowered maker text is searched for, so kMakerAddress must hold those letters in
    // small case.
    EXPECT_NE(std::string(kMakerAddress).find(lowered(maker)), std::string::npos);
    EXPECT_NE(std::string(kCommunityAddress).find(community), std::string::npos);
}

}  // namespace
