#include "core/watching.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "level/level_set.h"
#include "objects/stars.h"
#include "render/hud.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "tests/support/flights.h"
#include "tests/support/world_objects.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WatchingTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        if (HasFatalFailure()) return;
        run = fly(1, &flown);
        ASSERT_EQ(run.outcome, FlightOutcome::Finished);
        // Back at the main menu, as a player is when choosing to watch.
        GameContext& c = *game;
        c.world->clear();
        c.state = Menu;
        showMainMenu(c);
    }

    std::unique_ptr<Watching> watch() {
        std::string error;
        auto w = Watching::ofLevel(*game, 1, hands, error);
        EXPECT_NE(w, nullptr) << error;
        if (w == nullptr) return nullptr;
        EXPECT_TRUE(w->start(error)) << error;
        // The first reading only starts the watch's own clock.
        w->advance(hands.micros);
        return w;
    }

    // How many of the run's ticks have been played by the state of the game: the ship's
    // clock matches that of exactly one tick of the flown run.
    size_t ticksPlayed() {
        const TickState now = tickState(*game);
        for (size_t i = 0; i < flown.size(); ++i) {
            if (flown[i] == now) return i + 1;
        }
        return 0;
    }

    // The recording's clock of the tick, from the run's start.
    uint64_t tickTime(size_t ticks) const { return run.ticks[ticks - 1].clock - run.startClock; }

    Recording run;
    std::vector<TickState> flown;
};

TEST_F(WatchingTest, TheRunPlaysAtItsOwnPaceInTheWindowsRecordTickForTick) {
    auto w = watch();
    ASSERT_NE(w, nullptr);
    GameContext& c = *game;
    ASSERT_NE(c.ship, nullptr);
    EXPECT_EQ(c.state, Playing);
    EXPECT_EQ(c.level, 1);
    // Every tenth of a second of the live clock plays the ticks recorded in it, and the
    // game is then just as the flight left it after the last of them.
    for (int i = 1; i <= 20; ++i) {
        hands.micros += 100000;
        w->advance(hands.micros);
        const size_t played = ticksPlayed();
        ASSERT_GT(played, 0u) << "at " << i / 10.0 << " s";
        EXPECT_LE(tickTime(played), uint64_t(i) * 100000);
        EXPECT_GT(tickTime(played + 1), uint64_t(i) * 100000);
    }
    EXPECT_EQ(std::string(c.watchLine).rfind("BEST RUN OF LEVEL 1   1X", 0), 0u) << c.watchLine;
}

TEST_F(WatchingTest, EachSpeedPlaysItsShareOfTheRunAndTheEndsOfTheScaleHold) {
    auto w = watch();
    ASSERT_NE(w, nullptr);
    struct SpeedCase {
        int steps;  // faster (+) or slower (-) from the speed before
        double speed;
        const char* name;
    };
    const SpeedCase kCases[] = {{+1, 2.0, "2X"}, {+1, 4.0, "4X"}, {+5, 4.0, "4X"}, {-3, 0.5, "1/2X"},
                                {-1, 0.25, "1/4X"}, {-2, 0.25, "1/4X"}, {+2, 1.0, "1X"}};
    double watched = 0.0;
    for (const auto& k : kCases) {
        for (int i = 0; i < k.steps; ++i) w->faster();
        for (int i = 0; i < -k.steps; ++i) w->slower();
        EXPECT_EQ(w->speed(), k.speed);
        EXPECT_NE(std::string(game->watchLine).find(std::string("   ") + k.name + "   "), std::string::npos)
            << game->watchLine;
        for (int i = 0; i < 5; ++i) {
            hands.micros += 40000;
            w->advance(hands.micros);
            watched += 40000 * k.speed;
            const size_t played = ticksPlayed();
            ASSERT_GT(played, 0u);
            EXPECT_LE(double(tickTime(played)), watched) << k.name;
            EXPECT_GT(double(tickTime(played + 1)), watched) << k.name;
        }
    }
}

TEST_F(WatchingTest, PausedNothingMovesButOneTickAtATimeAndPlayGoesOnFromThere) {
    auto w = watch();
    ASSERT_NE(w, nullptr);
    hands.micros += 500000;
    w->advance(hands.micros);
    const size_t before = ticksPlayed();
    w->togglePause(hands.micros);
    EXPECT_TRUE(w->isPaused());
    EXPECT_NE(std::string(game->watchLine).find("PAUSED"), std::string::npos);
    hands.micros += 2000000;
    w->advance(hands.micros);
    EXPECT_EQ(ticksPlayed(), before);
    for (size_t k = 1; k <= 3; ++k) {
        w->stepOnce();
        EXPECT_EQ(ticksPlayed(), before + k);
    }
    // Playing on starts from the ticks stepped, not from the time that passed paused.
    w->togglePause(hands.micros);
    EXPECT_FALSE(w->isPaused());
    hands.micros += 1;
    w->advance(hands.micros);
    EXPECT_EQ(ticksPlayed(), before + 3);
    hands.micros += 100000;
    w->advance(hands.micros);
    EXPECT_GT(ticksPlayed(), before + 3);
    EXPECT_LE(tickTime(ticksPlayed()), tickTime(before + 3) + 100000);
    // A tick is only stepped while paused.
    const size_t playing = ticksPlayed();
    w->stepOnce();
    EXPECT_EQ(ticksPlayed(), playing);
}

TEST_F(WatchingTest, TheRunHoldsAtItsLastPictureUntilWatchingEnds) {
    auto w = watch();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 400 && !w->isOver(); ++i) {
        hands.micros += 100000;
        w->advance(hands.micros);
    }
    ASSERT_TRUE(w->isOver());
    // The tick before the last, which would show the next level's page.
    EXPECT_EQ(ticksPlayed(), flown.size() - 1);
    EXPECT_EQ(game->state, Playing);
    EXPECT_TRUE(w->isHolding());
    EXPECT_NE(std::string(game->watchLine).find("THE END"), std::string::npos);
    hands.micros += 1000000;
    w->advance(hands.micros);
    w->stepOnce();
    EXPECT_EQ(ticksPlayed(), flown.size() - 1);
}

TEST_F(WatchingTest, WatchingChangesNothingOfTheLiveGameAndEndsAtTheMainMenu) {
    GameContext& c = *game;
    c.level = 2;
    c.score = 777;
    c.lives = 2;
    writePreferences(&c);
    const std::string records = fileText(defaultLevelRecordsPath());
    const std::string best = fileText(bestRunPath(1));
    const std::string last = fileText(lastRunPath());
    const std::string preferences = fileText(folder + "/preferences");
    FlightRecorder* recorder = c.recorder.get();
    TimeTrial* timeTrial = c.timeTrial.get();
    TextBox* levelLabel = c.levelBox.get();
    lastShownSeconds = 14;
    lastShownScore = 5300;
    {
        auto w = watch();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(c.recorder, nullptr);
        EXPECT_EQ(c.timeTrial->records, nullptr);
        // Watched to its end, where the live game would have scored the finish.
        for (int i = 0; i < 400 && !w->isOver(); ++i) {
            hands.micros += 100000;
            w->advance(hands.micros);
        }
        w->togglePause(hands.micros);
        w->stepOnce();
    }
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.score, 777);
    EXPECT_EQ(c.lives, 2);
    EXPECT_EQ(c.recorder.get(), recorder);
    EXPECT_EQ(c.timeTrial.get(), timeTrial);
    EXPECT_EQ(c.levelBox.get(), levelLabel);
    EXPECT_EQ(lastShownSeconds, 14);
    EXPECT_EQ(lastShownScore, 5300);
    EXPECT_FALSE(c.replaying);
    EXPECT_EQ(c.watchLine[0], '\0');
    EXPECT_EQ(fileText(defaultLevelRecordsPath()), records);
    EXPECT_EQ(fileText(bestRunPath(1)), best);
    EXPECT_EQ(fileText(lastRunPath()), last);
    EXPECT_EQ(fileText(folder + "/preferences"), preferences);
    // The main menu's starfields and items are back.
    EXPECT_EQ(objectsOf<Stars>(*c.world).size(), 2u);
    // And the next tick of the live game goes on from now.
    EXPECT_EQ(c.lastTick, hands.micros);
}

TEST_F(WatchingTest, ARunOfAnotherLevelFileIsRefusedAndTheMainMenuStays) {
    Recording other = run;
    other.levelHash ^= 1;
    GameContext& c = *game;
    {
        Watching w(c, other, hands);
        std::string error;
        EXPECT_FALSE(w.start(error));
        EXPECT_EQ(error, "the file of level 1 has changed since the flight was recorded");
        EXPECT_TRUE(w.isOver());
        hands.micros += 1000000;
        w.advance(hands.micros);
        EXPECT_EQ(c.ship, nullptr);
    }
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(objectsOf<Stars>(*c.world).size(), 2u);
    EXPECT_NE(c.recorder, nullptr);
}

TEST_F(WatchingTest, OnlyTheLevelsWithARecordAndItsRunCanBeWatched) {
    const std::vector<WatchChoice> choices = watchableRuns(*game);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].level, 1);
    EXPECT_EQ(choices[0].label,
              "Level 1   best " + levelTimeText(run.levelTime) + "   " + std::to_string(run.points) + " points");

    std::string error;
    EXPECT_EQ(Watching::ofLevel(*game, 2, hands, error), nullptr);
    EXPECT_EQ(error, "level 2 has no best run to watch");
    std::ofstream(bestRunPath(1), std::ios::trunc) << "ZRVRUN";
    EXPECT_TRUE(watchableRuns(*game).empty());
    EXPECT_EQ(Watching::ofLevel(*game, 1, hands, error), nullptr);
    EXPECT_EQ(error, "the best run of level 1 cannot be watched: the recording ends inside its header");
    EXPECT_EQ(game->state, Menu);
}

}  // namespace
