/*
 * Tests steering: steeringTurn turns mouse pixels into pitch and yaw degrees, the radar range
 * steps between 2 and 512, and steer, steerByStick and applyPendingTurn drive a YourShip through a
 * GameContext. Motions and stick rates only add to context.pendingTurn; applyPendingTurn turns the
 * ship once per tick, pitch before yaw. Fixture tests compare against a second YourShip turned by
 * hand in the same order. FakePlatform records cursor moves and holds the pressed keys.
 */
#include "core/controls.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "objects/your_ship.h"
#include "tests/support/fake_platform.h"

namespace {

// Expected degrees for a motion of dx, dy pixels: dy drives pitch and dx drives yaw, at six pixels
// to a degree.
struct TurnCase {
    float dx, dy;
    bool shift, invert;
    float pitch, yaw;
};

// Shift keeps only the larger of the two motions, and invert flips only pitch. With shift, 3, -5
// keeps the -5 as pitch -5/6, and invert turns that into +5/6; with shift and invert, 5, -3 keeps
// yaw 5/6 unchanged.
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

TEST(SteeringTurn, SensitivityScalesTheTurnForEveryPixel) {
    struct SensitivityCase {
        float dx, dy;
        int32_t sensitivity;
        float pitch, yaw;
    };
    // Sensitivity is a percentage of the base rate: 12, -6 at 25 gives yaw 12/6 × 0.25 = 0.5 and
    // pitch -6/6 × 0.25 = -0.25.
    const SensitivityCase kCases[] = {
        {12, 6, 100, 1, 2},
        {12, 6, 200, 2, 4},
        {12, 6, 50, 0.5f, 1},
        {12, -6, 25, -0.25f, 0.5f},
        {3, 0, 400, 0, 2},
    };
    for (const auto& c : kCases) {
        const SteeringTurn t = steeringTurn(c.dx, c.dy, false, false, c.sensitivity);
        EXPECT_FLOAT_EQ(t.pitch, c.pitch) << c.sensitivity;
        EXPECT_FLOAT_EQ(t.yaw, c.yaw) << c.sensitivity;
    }
    // At the usual sensitivity a pixel is exactly a sixth of a degree, as it always was.
    for (int pixels = -50; pixels <= 50; ++pixels) {
        // EXPECT_EQ rather than EXPECT_FLOAT_EQ, because at 100 the result must match pixels / 6
        // bit for bit.
        EXPECT_EQ(steeringTurn(float(pixels), 0, false, false, 100).yaw, float(pixels) / 6.0f) << pixels;
    }
}

TEST(RadarRange, DoublesUpTo512AndHalvesDownTo2) {
    std::vector<int> wider;
    int range = 128;
    // Each step feeds the last result back in; the repeated 512 here and the repeated 2 below show
    // the range held at its limits.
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
    // settings and skipNextMotion are globals shared by every test. TearDown restores the default
    // settings and sets skipNextMotion to 1, so no test passes its changes on to the next.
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
    // The recentred cursor lands at 450, 350, which is half of 900 and half of 700.
    const ContentRect bounds{0, 0, 700, 900};
};

TEST_F(SteerTest, PitchesBeforeYawingAndRecentresTheCursor) {
    // 12, -6 pixels give pitch -1 and yaw 2 degrees. The expected ship turns about x first and
    // then about y, because the order changes the result.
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
    // A zero motion leaves the skip flag set. Only the next non-zero motion, 30 pixels here, is
    // dropped and clears the flag; the 6 pixels after it turn the ship 1 degree.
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
    // The three motions add up to 18, -6 pixels, which gives one turn of pitch -1 followed by yaw
    // 3. The second tick finds nothing pending.
    applyPendingTurn(context);
    expected.turn(AxisAngle{-1, 1, 0, 0});
    expected.turn(AxisAngle{3, 0, 1, 0});
    expectSameOrientation(ship, expected);
    applyPendingTurn(context);
    expectSameOrientation(ship, expected);

    steer(context, 30, 0, bounds);
    context.state = Paused;
    // The tick while Paused drops the 30 pixels, so the tick back in Playing has nothing left to
    // apply.
    applyPendingTurn(context);
    context.state = Playing;
    applyPendingTurn(context);
    expectSameOrientation(ship, expected);
}

TEST_F(SteerTest, TheMouseSensitivitySettingScalesTheTurn) {
    settings.mouseSensitivity = 300;
    // At 300 percent, 4 pixels turn 4 / 6 × 3 = 2 degrees.
    steerAndTick(4, 0);
    expected.turn(AxisAngle{2, 0, 1, 0});
    expectSameOrientation(ship, expected);
}

// A stick asks for a rate: the tick turns by the rate times the time since the last tick.
TEST_F(SteerTest, AStickTurnsByItsRateOverTheTimeSinceTheLastTick) {
    struct StickCase {
        PadSticks sticks;
        uint64_t micros;
        bool shift, invert;
        PendingTurn turn;
    };
    // At the default rate a full push turns 90 degrees a second. So 0.8, -0.6 held for one second
    // gives yaw 72 and pitch -54, and shift keeps only the larger yaw. Roll 1 held for a quarter
    // second gives 22.5, since invert flips only pitch.
    const StickCase kCases[] = {
        {{{1, 0}, 0}, 1000000, false, false, {0, 90, 0}},
        {{{1, 0}, 0}, 500000, false, false, {0, 45, 0}},
        {{{0, -1}, 0}, 100000, false, false, {-9, 0, 0}},
        {{{0, -1}, 0}, 100000, false, true, {9, 0, 0}},
        {{{0, 0}, 1}, 250000, false, true, {0, 0, 22.5f}},
        {{{0.8f, -0.6f}, 0}, 1000000, false, false, {-54, 72, 0}},
        {{{0.8f, -0.6f}, 0}, 1000000, true, false, {0, 72, 0}},
        {{{0.6f, -0.8f}, 0}, 1000000, true, true, {72, 0, 0}},
        // Inside the dead zone nothing turns, however long.
        {{{0.1f, 0.1f}, 0.1f}, 5000000, false, false, {0, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sticks.left.x << "," << c.sticks.left.y << " roll " << c.sticks.roll
                                        << " for " << c.micros << " us");
        context.pendingTurn = PendingTurn{};
        context.lastTick = 7000000;
        settings.invert = c.invert ? 1 : 0;
        fake.keys.clear();
        if (c.shift) fake.keys.insert(Key::Shift);
        steerByStick(context, c.sticks, context.lastTick + c.micros);
        EXPECT_NEAR(context.pendingTurn.pitch, c.turn.pitch, 1e-3f);
        EXPECT_NEAR(context.pendingTurn.yaw, c.turn.yaw, 1e-3f);
        EXPECT_NEAR(context.pendingTurn.roll, c.turn.roll, 1e-3f);
    }
}

TEST_F(SteerTest, TheStickRateAndDeadZoneAreThePlayersSettings) {
    settings.stickTurnRate = 180;
    context.lastTick = 1000000;
    steerByStick(context, PadSticks{{-1, 0}, 0}, 2000000);
    EXPECT_NEAR(context.pendingTurn.yaw, -180.0f, 1e-3f);

    context.pendingTurn = PendingTurn{};
    settings.stickDeadZone = 50;
    // A dead zone of 50 swallows 0.45 on both the stick and the roll.
    steerByStick(context, PadSticks{{0.45f, 0}, 0.45f}, 2000000);
    EXPECT_EQ(context.pendingTurn.yaw, 0.0f);
    EXPECT_EQ(context.pendingTurn.roll, 0.0f);
    settings.stickDeadZone = 0;
    steerByStick(context, PadSticks{{0.5f, 0}, 0}, 2000000);
    EXPECT_NEAR(context.pendingTurn.yaw, 45.0f, 1e-3f);
}

// Sixty ticks of a sixtieth of a second with the stick pushed full right turn the ship a
// quarter turn about its own y axis, the same as one turn of 90 degrees.
TEST_F(SteerTest, AFullPushForOneSecondTurnsTheShipNinetyDegrees) {
    context.lastTick = 0;
    for (int tick = 1; tick <= 60; ++tick) {
        // Integer division makes each tick 16666 or 16667 microseconds long, but tick 60 lands
        // exactly on 1000000, so the ticks add up to one second. The tolerance absorbs the
        // rounding of sixty small float turns.
        const uint64_t now = uint64_t(tick) * 1000000 / 60;
        steerByStick(context, PadSticks{{1, 0}, 0}, now);
        context.lastTick = now;
        applyPendingTurn(context);
    }
    expected.turn(AxisAngle{90, 0, 1, 0});
    const AxisAngle p = ship.currentOrientation(), q = expected.currentOrientation();
    EXPECT_NEAR(p.angle, q.angle, 1e-3f);
    EXPECT_NEAR(p.x, q.x, 1e-5f);
    EXPECT_NEAR(p.y, q.y, 1e-5f);
    EXPECT_NEAR(p.z, q.z, 1e-5f);
}

TEST_F(SteerTest, AStickTurnsNothingOutsideFlightOrOverAnOverlongTick) {
    struct QuietCase {
        int32_t state;
        bool ship;
        uint64_t micros;
    };
    // Each row leaves one condition unmet: the state is not Playing, there is no ship, no time has
    // passed, or 11 seconds have passed since the last tick.
    const QuietCase kCases[] = {
        {Paused, true, 100000}, {AwaitingClick, true, 100000}, {Menu, true, 100000},
        {Playing, false, 100000}, {Playing, true, 0}, {Playing, true, 11000000},
    };
    for (const auto& c : kCases) {
        context.pendingTurn = PendingTurn{};
        context.state = c.state;
        context.ship = c.ship ? &ship : nullptr;
        context.lastTick = 3000000;
        steerByStick(context, PadSticks{{1, 1}, 1}, context.lastTick + c.micros);
        EXPECT_EQ(context.pendingTurn.pitch, 0.0f) << c.state << " " << c.micros;
        EXPECT_EQ(context.pendingTurn.yaw, 0.0f) << c.state << " " << c.micros;
        EXPECT_EQ(context.pendingTurn.roll, 0.0f) << c.state << " " << c.micros;
    }
    // A clock reading before the last tick turns nothing either.
    context.state = Playing;
    context.ship = &ship;
    // lastTick still holds 3000000 from the loop, so this reading is 1000 microseconds in the
    // past.
    steerByStick(context, PadSticks{{1, 1}, 1}, context.lastTick - 1000);
    EXPECT_EQ(context.pendingTurn.yaw, 0.0f);
}

TEST_F(SteerTest, WithoutAShipOnlyRecentres) {
    context.ship = nullptr;
    steerAndTick(30, 30);
    EXPECT_EQ(fake.cursorMoves, 1);
}

}  // namespace
