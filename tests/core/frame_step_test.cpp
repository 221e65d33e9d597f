#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "core/settings.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "world/world.h"

namespace {

constexpr double kStep = 1.0 / 128;

// Records the length of every World step it takes part in.
class StepRecorder : public Object {
public:
    explicit StepRecorder(std::vector<double>& steps) : Object(CategoryBullet, 0), steps(steps) {}
    int update(double dt) override {
        steps.push_back(dt);
        return UpdateKeep;
    }
    std::vector<double>& steps;
};

// The tick as the game measures it: microseconds to a float of seconds, then widened.
double measured(uint64_t micros) { return static_cast<double>(static_cast<float>(micros) / 1000000.0f); }

class FrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zarvik-frame-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const char* old = getenv("ZARVIK_DATA_DIR");
        if (old != nullptr) oldDataDir = old;
        hadDataDir = old != nullptr;
        setenv("ZARVIK_DATA_DIR", folder.c_str(), 1);
        setPreferencesPath(folder + "/preferences");
        // Three level files: the introduction and levels 1 and 2.
        for (int n = 0; n < 3; ++n) {
            FILE* f = fopen((folder + "/level" + std::to_string(n) + ".txt").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fclose(f);
        }

        context.world = std::make_unique<World>();
        context.levelSet = std::make_unique<LevelSet>();
        context.lives = 3;
        context.level = 1;
        context.state = Playing;
        context.world->add(new StepRecorder(steps));
        fake.now = 5000000;
        context.lastTick = fake.now;
        fake.cursorHidden = true;
    }

    void TearDown() override {
        settings = Settings{};
        setPreferencesPath("");
        if (hadDataDir) {
            setenv("ZARVIK_DATA_DIR", oldDataDir.c_str(), 1);
        } else {
            unsetenv("ZARVIK_DATA_DIR");
        }
        std::filesystem::remove_all(folder);
    }

    void tick(uint64_t micros) {
        fake.now += micros;
        frameStep(context);
    }

    YourShip* addShip() {
        auto* ship = new YourShip;
        context.world->add(ship);
        context.ship = ship;
        return ship;
    }

    // A ship that finished with the level clock showing s seconds, its 3 s already past.
    YourShip* finishedShip(int seconds, int bonus) {
        YourShip* ship = addShip();
        ship->update(seconds + 2 - 3.5);
        ship->activate();
        ship->update(4.0);
        ship->addBonus(bonus);
        return ship;
    }

    const TextBox* boxSaying(const std::string& text) {
        for (Object* o : context.world->passive()) {
            auto* box = dynamic_cast<TextBox*>(o);
            if (box != nullptr && box->text() == text) return box;
        }
        return nullptr;
    }

    FakePlatform fake;
    GameContext context;
    std::vector<double> steps;
    std::string folder;
    std::string oldDataDir;
    bool hadDataDir = false;
};

// The classic 1/30 s timer steps play in pieces of 1/128 s and one piece of what is left.
TEST_F(FrameStep, ClassicPlayIsSteppedInPiecesOfAtMostOneHundredTwentyEighth) {
    settings.classicTiming = 1;
    struct StepCase {
        uint64_t micros;
        int fullSteps;
        double last;
    };
    const StepCase kCases[] = {
        {0, 0, 0.0},
        {7812, 0, measured(7812)},
        {15625, 1, kStep},
        {33333, 4, measured(33333) - 4 * kStep},
        {10000000, 1279, kStep},
    };
    for (const auto& c : kCases) {
        steps.clear();
        tick(c.micros);
        ASSERT_EQ(steps.size(), size_t(c.fullSteps) + 1) << c.micros;
        for (int i = 0; i < c.fullSteps; ++i) ASSERT_EQ(steps[i], kStep) << c.micros;
        EXPECT_NEAR(steps.back(), c.last, 1e-12) << c.micros;
        EXPECT_EQ(context.lastTick, fake.now);
    }
}

TEST_F(FrameStep, ATickMoreThanTenSecondsLateIsSkippedWithAMessage) {
    testing::internal::CaptureStdout();
    tick(10001000);
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[64];
    snprintf(expected, sizeof expected, "Elapsed time %1.6f (skipping)\n", measured(10001000));
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(steps.empty());
    // The clock is resynchronised: the next tick measures from the skipped one.
    tick(15625);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(FrameStep, ClassicOtherStatesTakeOneWholeStepAndPauseTakesNone) {
    settings.classicTiming = 1;
    const int32_t kWholeStepStates[] = {Menu, ShowingScreen, AwaitingClick, EnteringName};
    for (int32_t state : kWholeStepStates) {
        context.state = state;
        steps.clear();
        tick(33333);
        ASSERT_EQ(steps.size(), 1u) << state;
        EXPECT_EQ(steps[0], measured(33333));
    }
    context.state = Paused;
    steps.clear();
    tick(33333);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(context.lastTick, fake.now);
}

TEST_F(FrameStep, ALostShipWithSparesAwaitsAClick) {
    YourShip* ship = addShip();
    ship->hit();
    tick(1000000);
    EXPECT_EQ(context.state, Playing);
    EXPECT_EQ(context.lives, 3);
    tick(1100000);
    EXPECT_EQ(context.state, AwaitingClick);
    EXPECT_EQ(context.lives, 2);
    EXPECT_TRUE(fake.cursorHidden);
    const TextBox* box = boxSaying("CLICK TO CONTINUE");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->charsPerLine(), 17);
    EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 1000.0);
    EXPECT_EQ(const_cast<TextBox*>(box)->position(), Vec3(-0.5f, -0.5f, 1));
    EXPECT_EQ(box->bottomRightCorner(), Vec3(0.5f, -1, 1));
    EXPECT_TRUE(box->isScreenSpace());
    EXPECT_FALSE(box->isScrolling());
    // Nothing more happens once the state has left Playing.
    tick(1000000);
    EXPECT_EQ(context.lives, 2);
}

TEST_F(FrameStep, LosingTheLastShipEndsTheGame) {
    context.lives = 0;
    YourShip* ship = addShip();
    ship->hit();
    tick(2100000);
    EXPECT_EQ(context.lives, -1);
    EXPECT_EQ(context.state, ShowingScreen);
    EXPECT_FALSE(fake.cursorHidden);
    EXPECT_NE(boxSaying("CLICK TO CONTINUE"), nullptr);
}

TEST_F(FrameStep, AFinishedLevelScoresTheLevelTheBonusAndTheTime) {
    struct ScoreCase {
        int seconds;
        int gained;
    };
    // Level file 1 finished: the level becomes 2 and the time limit is 50 s.
    const ScoreCase kCases[] = {
        {35, 2000 + 450 + 1500},
        {50, 2000 + 450},
        {49, 2000 + 450 + 100},
    };
    for (const auto& c : kCases) {
        context.level = 1;
        context.state = Playing;
        context.score = 1000;
        YourShip* ship = finishedShip(c.seconds, 450);
        ASSERT_EQ(ship->levelSeconds(), c.seconds);
        tick(0);
        EXPECT_EQ(context.level, 2) << c.seconds;
        EXPECT_EQ(context.score, 1000 + c.gained) << c.seconds;
        EXPECT_EQ(ship->bonus(), 0);
        EXPECT_EQ(readPreference("LastLevel"), 2);
        // Another level follows: its page waits for a click.
        EXPECT_EQ(context.state, AwaitingClick);
        EXPECT_EQ(context.ship, nullptr);
    }
}

TEST_F(FrameStep, AShipThatHasNotWaitedItsThreeSecondsFinishesNothing) {
    YourShip* ship = addShip();
    ship->update(10.0);
    ship->activate();
    tick(2000000);
    EXPECT_EQ(context.level, 1);
    EXPECT_EQ(context.state, Playing);
    tick(1100000);
    EXPECT_EQ(context.level, 2);
}

TEST_F(FrameStep, FinishingTheLastLevelShowsTheNotice) {
    context.level = 2;
    finishedShip(20, 0);
    tick(0);
    EXPECT_EQ(context.level, 3);
    EXPECT_EQ(readPreference("LastLevel"), 3);
    EXPECT_EQ(context.state, ShowingScreen);
    EXPECT_FALSE(fake.cursorHidden);
    EXPECT_NE(context.ship, nullptr);
    const TextBox* box = boxSaying("YOU PASSED ALL THE LEVELS!    CLICK TO CONTINUE     ");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->charsPerLine(), 26);
    EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 1000.0);
    EXPECT_EQ(const_cast<TextBox*>(box)->position(), Vec3(-0.5f, 0.25f, 1));
    EXPECT_EQ(box->bottomRightCorner(), Vec3(0.5f, -0.25f, 1));
    EXPECT_TRUE(box->isScreenSpace());
    EXPECT_FALSE(box->isScrolling());
    // Level 3: 3000 points and 100 for each of the 40 seconds under the 60 s limit.
    EXPECT_EQ(context.score, 3000 + 4000);
}

TEST_F(FrameStep, ClassicEveryTickDrawsTheFrameExceptPausedAndSkippedOnes) {
    settings.classicTiming = 1;
    // Any non-null context makes the frame drawing ask for it; the fake then refuses.
    static int windowContext = 0;
    context.glContext = &windowContext;
    struct DrawCase {
        int32_t state;
        uint64_t micros;
        int draws;
    };
    const DrawCase kCases[] = {
        {Menu, 33333, 1},          {Playing, 33333, 1},       {Paused, 33333, 0},
        {ShowingScreen, 33333, 1}, {AwaitingClick, 33333, 1}, {EnteringName, 33333, 1},
        {Playing, 10000000, 1},    {Playing, 10001000, 0},    {Menu, 10001000, 0},
    };
    for (const auto& c : kCases) {
        context.state = c.state;
        fake.glMakeCurrentCalls = 0;
        testing::internal::CaptureStdout();
        tick(c.micros);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fake.glMakeCurrentCalls, c.draws) << "state " << c.state << " after " << c.micros << " us";
    }
}

// At the display's rate play moves in whole steps of 1/128 s only, the rest of a tick's
// time waiting for the next: after any ticks the steps taken are the whole 1/128 s in
// their sum, at whatever rate they came.
TEST_F(FrameStep, AtDisplayRatePlayMovesInWholeStepsAndKeepsTheRestForTheNextTick) {
    struct RateCase {
        uint64_t micros;  // between ticks
        int ticks;
    };
    const RateCase kCases[] = {{16667, 60}, {33333, 30}, {6944, 144}, {7812, 10}, {250000, 9}, {0, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.micros);
        context.playBacklog = 0;
        steps.clear();
        uint64_t total = 0;
        for (int i = 0; i < c.ticks; ++i) {
            tick(c.micros);
            total += c.micros;
            ASSERT_EQ(steps.size(), size_t(total * 128 / 1000000)) << "after tick " << i;
        }
        for (double step : steps) ASSERT_EQ(step, kStep);
        EXPECT_EQ(context.lastTick, fake.now);
    }
}

// Between levels the World moves in whole steps of 1/30 s at any rate; a pause moves
// nothing and keeps nothing back for later.
TEST_F(FrameStep, AtDisplayRateScreensMoveInWholeThirtiethsAndAPauseAddsNoTime) {
    context.state = Menu;
    for (int i = 0; i < 60; ++i) tick(16667);
    ASSERT_EQ(steps.size(), 30u);
    for (double step : steps) EXPECT_EQ(step, 1.0 / 30.0);
    context.state = Paused;
    steps.clear();
    for (int i = 0; i < 600; ++i) tick(16667);
    EXPECT_TRUE(steps.empty());
    context.state = Menu;
    tick(16667);
    tick(16667);
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(FrameStep, AtDisplayRateFlightDrawsEveryTickAndTheScreensOnlyWhenTheyMoved) {
    static int windowContext = 0;
    context.glContext = &windowContext;
    struct DrawCase {
        int32_t state;
        int draws;  // in 12 ticks of 1/60 s
    };
    const DrawCase kCases[] = {{Playing, 12}, {Menu, 6}, {AwaitingClick, 6}, {Paused, 0}};
    for (const auto& c : kCases) {
        context.state = c.state;
        context.screenBacklog = 0;
        fake.glMakeCurrentCalls = 0;
        for (int i = 0; i < 12; ++i) tick(16667);
        EXPECT_EQ(fake.glMakeCurrentCalls, c.draws) << "state " << c.state;
    }
}

TEST_F(FrameStep, AWreckThatFinishedTheCourseIsLostNotScored) {
    // The last goal was completed after the ship had been destroyed: the ship is out of
    // play 2 s after the activation and never counts as finished.
    struct WreckCase {
        uint64_t micros;
        int lives;
        int32_t state;
    };
    const WreckCase kCases[] = {{1900000, 3, Playing}, {2100000, 2, AwaitingClick}, {3500000, 2, AwaitingClick}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.micros);
        context.world->clear();
        context.state = Playing;
        context.lives = 3;
        context.level = 1;
        context.score = 0;
        YourShip* ship = addShip();
        ship->update(5.0);
        ship->hit();
        ship->activate();
        tick(c.micros);
        EXPECT_EQ(context.lives, c.lives);
        EXPECT_EQ(context.state, c.state);
        EXPECT_EQ(context.level, 1);
        EXPECT_EQ(context.score, 0);
    }
}

}  // namespace
