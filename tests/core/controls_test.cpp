#include "core/controls.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "objects/your_ship.h"
#include "tests/support/fake_platform.h"

namespace {

struct TurnCase {
    float dx, dy;
    bool shift, invert;
    float pitch, yaw;
};

const TurnCase kTurnCases[] = {
    {6, 0, false, false, 0, 1},
    {0, 6, false, false, 1, 0},
    {1, 0, false, false, 0, 1.0f / 6},
    {3, -5, false, false, -5.0f / 6, 0.5f},
    {3, -5, true, false, -5.0f / 6, 0},
    {3, -5, true, true, 5.0f / 6, 0},
    {5, -3, true, false, 0, 5.0f / 6},
    {5, -3, true, true, 0, 5.0f / 6},
    // A tie keeps the vertical motion.
    {4, 4, true, false, 4.0f / 6, 0},
    {-4, 4, true, false, 4.0f / 6, 0},
    {0, 12, false, true, -2, 0},
};

TEST(SteeringTurn, TurnsASixthOfADegreePerPixelWithShiftAndInvert) {
    for (const auto& c : kTurnCases) {
        const SteeringTurn t = steeringTurn(c.dx, c.dy, c.shift, c.invert);
        EXPECT_FLOAT_EQ(t.pitch, c.pitch) << c.dx << "," << c.dy << " shift " << c.shift << " invert " << c.invert;
        EXPECT_FLOAT_EQ(t.yaw, c.yaw) << c.dx << "," << c.dy << " shift " << c.shift << " invert " << c.invert;
    }
}

TEST(RadarRange, DoublesUpTo512AndHalvesDownTo2) {
    std::vector<int> wider;
    int range = 128;
    for (int i = 0; i < 3; ++i) wider.push_back(range = widerRadarRange(range));
    EXPECT_EQ(wider, (std::vector<int>{256, 512, 512}));

    std::vector<int> narrower;
    range = 128;
    for (int i = 0; i < 7; ++i) narrower.push_back(range = narrowerRadarRange(range));
    EXPECT_EQ(narrower, (std::vector<int>{64, 32, 16, 8, 4, 2, 2}));
}

class SteerTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.state = Playing;
        context.ship = &ship;
        skipNextMotion = 0;
        settings.invert = 0;
    }
    void TearDown() override {
        settings = Settings{};
        skipNextMotion = 1;
    }

    static void expectSameOrientation(const YourShip& a, const YourShip& b) {
        const AxisAngle p = a.currentOrientation(), q = b.currentOrientation();
        EXPECT_FLOAT_EQ(p.angle, q.angle);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
        EXPECT_FLOAT_EQ(p.z, q.z);
    }

    // A motion and the tick after it, which turns the ship by it.
    void steerAndTick(float dx, float dy) {
        steer(context, dx, dy, bounds);
        applyPendingTurn(context);
    }

    FakePlatform fake;
    GameContext context;
    YourShip ship;
    YourShip expected;
    const ContentRect bounds{0, 0, 700, 900};
};

TEST_F(SteerTest, PitchesBeforeYawingAndRecentresTheCursor) {
    steerAndTick(12, -6);
    expected.turn(AxisAngle{-1, 1, 0, 0});
    expected.turn(AxisAngle{2, 0, 1, 0});
    expectSameOrientation(ship, expected);
    EXPECT_EQ(fake.cursorX, 450);
    EXPECT_EQ(fake.cursorY, 350);
}

TEST_F(SteerTest, ShiftWithInvertTurnsOnlyAboutTheSidewaysAxis) {
    fake.keys.insert(Key::Shift);
    settings.invert = 1;
    steerAndTick(3, -5);
    expected.turn(AxisAngle{5.0f / 6, 1, 0, 0});
    expectSameOrientation(ship, expected);
}

TEST_F(SteerTest, DropsTheFirstNonZeroMotionAfterTheGameMovedTheCursor) {
    skipNextMotion = 1;
    steerAndTick(0, 0);
    EXPECT_EQ(skipNextMotion, 1);
    steerAndTick(30, 0);
    EXPECT_EQ(skipNextMotion, 0);
    expectSameOrientation(ship, expected);
    steerAndTick(6, 0);
    expected.turn(AxisAngle{1, 0, 1, 0});
    expectSameOrientation(ship, expected);
}

TEST_F(SteerTest, WhileAwaitingAClickOnlyRecentresTheCursor) {
    context.state = AwaitingClick;
    skipNextMotion = 1;
    steerAndTick(30, 30);
    EXPECT_EQ(skipNextMotion, 1);
    EXPECT_EQ(fake.cursorMoves, 1);
    expectSameOrientation(ship, expected);
}

// However many motions come between two ticks, the tick turns the ship once about each
// axis by their sum, pitch before yaw; nothing is turned before the tick, and a turn
// asked for in flight is dropped if the game has stopped flying by the tick.
TEST_F(SteerTest, TheMotionsBetweenTwoTicksTurnTheShipOnceByTheirSum) {
    steer(context, 6, 0, bounds);
    steer(context, 3, -12, bounds);
    steer(context, 9, 6, bounds);
    expectSameOrientation(ship, expected);
    applyPendingTurn(context);
    expected.turn(AxisAngle{-1, 1, 0, 0});
    expected.turn(AxisAngle{3, 0, 1, 0});
    expectSameOrientation(ship, expected);
    applyPendingTurn(context);
    expectSameOrientation(ship, expected);

    steer(context, 30, 0, bounds);
    context.state = Paused;
    applyPendingTurn(context);
    context.state = Playing;
    applyPendingTurn(context);
    expectSameOrientation(ship, expected);
}

TEST_F(SteerTest, WithoutAShipOnlyRecentres) {
    context.ship = nullptr;
    steerAndTick(30, 30);
    EXPECT_EQ(fake.cursorMoves, 1);
}

}  // namespace
