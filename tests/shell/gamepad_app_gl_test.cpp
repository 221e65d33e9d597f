// The game played with a pad alone: SDL's virtual pad plugged into the running game,
// its buttons, sticks and triggers driving the real main loop, never a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game_flow.h"
#include "core/settings.h"
#include "objects/bullet.h"
#include "objects/your_ship.h"
#include "persist/high_score_table.h"
#include "render/menus.h"
#include "render/gl_errors.h"
#include "shell/app.h"
#include "tests/support/game_home.h"
#include "tests/support/x11_app.h"
#include "tests/support/scoped_env.h"
#include "tests/support/virtual_pad.h"
#include "tests/support/world_objects.h"
#include "tools/pilot.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;

double along(Vec3 a, Vec3 b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

// The angle of the turn that takes one orientation to another, in degrees.
double angleBetween(AxisAngle a, AxisAngle b) {
    auto quaternion = [](AxisAngle r) {
        const double length = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
        const double h = double(r.angle) / kRadiansToDegrees / 2.0;
        const double s = std::sin(h) / (length > 0 ? length : 1.0);
        return std::array<double, 4>{r.x * s, r.y * s, r.z * s, std::cos(h)};
    };
    const auto p = quaternion(a), q = quaternion(b);
    const double dot = std::fabs(p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3]);
    return 2.0 * std::acos(std::min(1.0, dot)) * kRadiansToDegrees;
}

// The very same orientation, bit for bit: no turn at all was made.
void expectSameOrientation(const AxisAngle& a, const AxisAngle& b) {
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

class PadAppGl : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<GameHome>("zarvik_pad_game");
        ASSERT_FALSE(home->folder().empty());
        settings = Settings{};
        errorLine[0] = '\0';
        // The pad's events reach only a window on the X display.
        app = startAppOnX();
        ASSERT_NE(app, nullptr) << "the game never got its X11 window";
        ASSERT_NE(app->game(), nullptr);
        ASSERT_TRUE(pad.attach());
        for (int i = 0; i < 20 && app->gamepads().count() == 0; ++i) app->step(10);
        ASSERT_EQ(app->gamepads().count(), 1);
    }
    void TearDown() override {
        pad.detach();
        app.reset();
        settings = Settings{};
        home.reset();
    }

    GameContext& game() { return *app->game(); }

    void press(SDL_GameControllerButton button) {
        pad.setButton(button, true);
        app->step(0);
        pad.setButton(button, false);
        app->step(0);
    }

    // Runs the main loop for this long of the game's own clock (its ticks' readings);
    // longestTick is then the longest time between two of its ticks, in seconds.
    double run(double seconds) {
        const uint64_t start = game().lastTick;
        uint64_t last = start;
        longestTick = 0.0;
        while (game().lastTick - start < uint64_t(seconds * 1e6)) {
            app->step(5);
            longestTick = std::max(longestTick, double(game().lastTick - last) / 1e6);
            last = game().lastTick;
        }
        return double(game().lastTick - start) / 1e6;
    }

    void flyLevelOne() {
        game().level = 1;
        startLevel(game());
        ASSERT_EQ(game().state, Playing);
        ASSERT_NE(game().ship, nullptr);
        run(0.1);
    }

    std::unique_ptr<GameHome> home;
    ScopedEnv noAudio{"SDL_AUDIODRIVER", "none"};
    ScopedEnv onTheDisplay{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<App> app;
    VirtualPad pad;
    double longestTick = 0.0;
};

TEST_F(PadAppGl, TheStickHeldFullOverForASecondTurnsTheShipNinetyDegrees) {
    flyLevelOne();
    const AxisAngle before = game().ship->currentOrientation();
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    const double seconds = run(1.0);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    const double turned = angleBetween(before, game().ship->currentOrientation());
    // The loop stops at the first tick a second after the stick went over, so the time
    // is a second and at most a tick more; the turn is 90 degrees a second of it.
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds - 1.0, longestTick + 1e-6);
    EXPECT_NEAR(turned, 90.0 * seconds, 0.5);
    EXPECT_NEAR(turned, 90.0, 90.0 * longestTick + 0.5);

    // Back in the middle it turns no more.
    run(0.2);
    const AxisAngle still = game().ship->currentOrientation();
    run(0.3);
    const AxisAngle after = game().ship->currentOrientation();
    expectSameOrientation(after, still);
}

TEST_F(PadAppGl, AStickInsideTheDeadZoneTurnsNothing) {
    flyLevelOne();
    const AxisAngle before = game().ship->currentOrientation();
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.1f);
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0.14f);
    run(0.5);
    const AxisAngle after = game().ship->currentOrientation();
    expectSameOrientation(after, before);
}

TEST_F(PadAppGl, ATriggerPastHalfwayThrustsAndOneShortOfItDoesNot) {
    flyLevelOne();
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.4f);
    run(0.3);
    EXPECT_EQ(game().ship->currentVelocity().length(), 0.0);
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f);
    run(0.3);
    const double speed = game().ship->currentVelocity().length();
    EXPECT_GT(speed, 0.5);
    // Forward: against the back axis.
    EXPECT_LT(along(game().ship->currentVelocity(), game().ship->currentBackAxis()), 0.0);
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    // The left trigger thrusts backward.
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    run(0.6);
    EXPECT_GT(along(game().ship->currentVelocity(), game().ship->currentBackAxis()), 0.0);
}

TEST_F(PadAppGl, AFiresAShotAndStartPausesAndResumes) {
    flyLevelOne();
    const size_t shotsBefore = objectsOf<Bullet>(*game().world).size();
    press(SDL_CONTROLLER_BUTTON_A);
    // The pad taps as the shot leaves; the shot joins the World at its next step.
    EXPECT_EQ(pad.pulses().size(), 1u);
    run(0.05);
    EXPECT_EQ(objectsOf<Bullet>(*game().world).size(), shotsBefore + 1);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game().state, Paused);
    ASSERT_NE(game().pauseBox, nullptr);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game().state, Playing);
}

TEST_F(PadAppGl, UnpluggingThePadInFlightPausesTheGame) {
    flyLevelOne();
    pad.detach();
    for (int i = 0; i < 10 && game().state == Playing; ++i) app->step(5);
    EXPECT_EQ(game().state, Paused);
    EXPECT_EQ(app->gamepads().count(), 0);
    // Plugged in again, Start resumes.
    ASSERT_TRUE(pad.attach());
    for (int i = 0; i < 20 && app->gamepads().count() == 0; ++i) app->step(10);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game().state, Playing);
}

// A best run is watched with the pad alone: Start pauses, A steps a tick, left and right
// change the speed and B ends, and none of them flies the watched ship.
TEST_F(PadAppGl, ABestRunIsWatchedWithThePadAlone) {
    GameContext& c = game();
    // Level 1 flown by the autopilot off screen leaves its best run.
    {
        pilot::PilotPlatform hands;
        hands.micros = c.lastTick;
        void* gl = c.glContext;
        c.glContext = nullptr;
        setPlatform(&hands);
        c.level = 1;
        ASSERT_TRUE(pilot::flyThroughTheGame(c, hands, 16667, [](GameContext&) {}));
        setPlatform(&app->sdlPlatform());
        c.glContext = gl;
    }
    c.world->clear();
    c.state = Menu;
    showMainMenu(c);
    ASSERT_TRUE(app->watchBestRun(1));
    for (int i = 0; i < 30; ++i) app->step(10);
    ASSERT_NE(app->watching(), nullptr);
    ASSERT_EQ(c.state, Playing);
    const size_t pulses = pad.pulses().size();

    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(app->watching()->isPaused());
    const uint64_t held = c.lastTick;
    for (int i = 0; i < 10; ++i) app->step(10);
    EXPECT_EQ(c.lastTick, held);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_GT(c.lastTick, held);
    EXPECT_TRUE(app->watching()->isPaused());
    // A stepped the run and fired nothing: no shot left the pad's hand.
    EXPECT_EQ(pad.pulses().size(), pulses);

    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(app->watching()->speed(), 2.0);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(app->watching()->speed(), 0.5);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(app->watching()->isPaused());

    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(app->watching(), nullptr);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.ship, nullptr);
}

// From the main menu to a name in the high-score table with the pad alone.
TEST_F(PadAppGl, TheMenuTheFlightAndTheNameEntryAreDrivenWithoutAClick) {
    ASSERT_EQ(game().state, Menu);
    EXPECT_FALSE(game().menuHighlight.shown);
    // Down to the about page and back: the highlight shows what A chooses.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(game().menuHighlight.shown);
    EXPECT_EQ(game().menuHighlight.band, 1);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().state, ShowingScreen);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().state, Menu);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    app->step(0);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    app->step(0);
    EXPECT_EQ(game().menuHighlight.band, 0);

    // New game: the opening page, the first level's page, then flight.
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().state, AwaitingClick);
    EXPECT_EQ(game().level, 0);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().level, 1);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game().state, Playing);
    ASSERT_NE(game().ship, nullptr);

    // The last ship is lost (as a crash would lose it) with a score worth a place.
    game().lives = 0;
    game().score = 20000;
    game().ship->hit();
    ASSERT_FALSE(pad.pulses().empty());
    EXPECT_EQ(pad.pulses().back().low, 65535);
    for (int i = 0; i < 1000 && game().state == Playing; ++i) app->step(5);
    ASSERT_EQ(game().state, ShowingScreen);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game().state, EnteringName);

    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    app->step(0);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    app->step(0);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_STREQ(game().entryName, "ABC");
    // Left from C three times: B, A, and round to OK.
    for (int i = 0; i < 3; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game().menuHighlight.place, 39);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().state, ShowingScreen);
    EXPECT_STREQ(game().highScores->entry(0).name, "ABC");
    HighScoreTable stored;
    stored.load();
    EXPECT_STREQ(stored.entry(0).name, "ABC");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game().state, Menu);
}

}  // namespace
