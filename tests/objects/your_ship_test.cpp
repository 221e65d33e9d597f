/*
 * Exercises the player's ship: thrust, braking, turning, shots, mines, contact, destruction,
 * finishing a level, the level clock, the radar view cycle and the stopping of level music held by
 * a World. Most tests build a FakePlatform first; it supplies the pressed keys and records pad
 * rumbles and synthesiser calls that the tests then check. Time is advanced with update directly,
 * or in fixed steps through flySeconds. Objects the ship produces (bullets, mines, fragments,
 * sounds, text boxes) are read back from its spawnQueue, so their counts and order are part of
 * what is tested.
 */
#include "objects/your_ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/bullet.h"
#include "objects/fragment.h"
#include "objects/mine.h"
#include "render/text_box.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "tests/support/sounds.h"
#include "world/world.h"

namespace {

// A power of two, so 128 steps add up to exactly one second in double precision and step counts in
// the tests give whole seconds without drift.
constexpr double kStep = 1.0 / 128;

// Rounds to the nearest whole number of steps, e.g. 2.0 s gives 256 updates; any remainder under
// half a step is dropped.
void flySeconds(YourShip& ship, double seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) ship.update(kStep);
}

// Direction-free, so forward and reverse thrust are checked against the same limit.
float speedOf(const YourShip& ship) { return ship.currentVelocity().length(); }

// Counts queue entries whose dynamic type is T or derives from it; other queued objects, such as
// sounds, are skipped.
template <typename T>
int countOf(const SpawnQueue& queue) {
    int n = 0;
    for (const auto& o : queue) n += dynamic_cast<T*>(o.get()) != nullptr ? 1 : 0;
    return n;
}

// Returns null when no text box is queued; with more than one, the test fails and the last one
// found is returned.
const TextBox* onlyTextBox(const SpawnQueue& queue) {
    const TextBox* found = nullptr;
    for (const auto& o : queue) {
        if (auto* t = dynamic_cast<const TextBox*>(o.get())) {
            EXPECT_EQ(found, nullptr) << "more than one text box";
            found = t;
        }
    }
    return found;
}

// Four note values handed to Music together with the count 4 in the music tests below.
const int kLevelTune[] = {0, 1, 60, 600};

// The back axis is read only after an update, here one of zero length, as in the turning tests
// below.
TEST(YourShip, StartsLookingAlongPlusZWithFullStores) {
    FakePlatform fake;
    YourShip ship;
    ship.update(0.0);
    const Vec3 b = ship.currentBackAxis();
    EXPECT_NEAR(b.x, 0.0f, 1e-6);
    EXPECT_NEAR(b.y, 0.0f, 1e-6);
    EXPECT_NEAR(b.z, -1.0f, 1e-6);
    EXPECT_EQ(ship.category, CategoryShip);
    EXPECT_EQ(ship.collidesWith, 0);
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 100.0);
    EXPECT_EQ(ship.minesLeft(), 10);
    EXPECT_EQ(ship.radarView(), RadarTop);
    EXPECT_EQ(ship.isInPlay(), 1);
    EXPECT_EQ(ship.hasFinished(), 0);
}

// The speed grows by 2.5 per second: 5 at 2 s, 10 at 4 s. The loop then runs two more seconds,
// checking every step against the limit with a relative slack of 1e-6. Distance after 6 s is about
// 20 while accelerating plus 20 at full speed, checked loosely as more than 25.
TEST(YourShip, ThrustReachesTheSpeedLimitAfterFourSecondsAndStaysThere) {
    FakePlatform fake;
    fake.keys = {Key::W};
    YourShip ship;
    flySeconds(ship, 2.0);
    EXPECT_NEAR(speedOf(ship), 5.0f, 1e-3);
    flySeconds(ship, 2.0);
    EXPECT_NEAR(speedOf(ship), 10.0f, 1e-3);
    // Forward is opposite the back axis: along +z for a new ship.
    EXPECT_GT(ship.currentVelocity().z, 9.99f);
    for (int i = 0; i < 256; ++i) {
        ship.update(kStep);
        ASSERT_LE(speedOf(ship), 10.0f * (1 + 1e-6f));
    }
    EXPECT_NEAR(speedOf(ship), 10.0f, 1e-4);
    EXPECT_GT(ship.position().z, 25.0f);
}

// Six seconds of S would pass the limit if it were not enforced; the velocity ends along -z,
// opposite to W.
TEST(YourShip, ReverseThrustIsLimitedToo) {
    FakePlatform fake;
    fake.keys = {Key::S};
    YourShip ship;
    flySeconds(ship, 6.0);
    EXPECT_NEAR(speedOf(ship), 10.0f, 1e-4);
    EXPECT_LT(ship.currentVelocity().z, -9.99f);
}

// One thirtieth of a second gives 10 * 0.95 = 9.5. The following second, cut into 128 steps, must
// still scale by 0.95^30 (about 0.2146), giving about 2.04.
TEST(YourShip, BrakeSlowsByFivePercentEveryThirtiethOfASecond) {
    FakePlatform fake;
    fake.keys = {Key::Space};
    YourShip ship;
    ship.setVelocity(Vec3(0, 0, 10));
    ship.update(1.0 / 30);
    EXPECT_NEAR(ship.currentVelocity().z, 9.5f, 1e-5);
    // The factor does not depend on how the time is cut.
    flySeconds(ship, 1.0);
    EXPECT_NEAR(ship.currentVelocity().z, 9.5 * std::pow(0.95, 30.0), 1e-4);
}

TEST(YourShip, WithoutKeysTheShipCoasts) {
    FakePlatform fake;
    YourShip ship;
    ship.setVelocity(Vec3(1, 2, 3));
    ship.update(0.5);
    EXPECT_EQ(ship.currentVelocity(), Vec3(1, 2, 3));
    EXPECT_EQ(ship.position(), Vec3(0.5f, 1.0f, 1.5f));
}

// A new ship is already half turned about y (see the next test), so a 90 degree pitch about x
// composes into 180 degrees about the diagonal (0, 0.7071, 0.7071).
TEST(YourShip, PitchingNinetyDegreesGivesAHalfTurnAboutTheDiagonal) {
    FakePlatform fake;
    YourShip ship;
    ship.turn(AxisAngle{90.0f, 1.0f, 0.0f, 0.0f});
    const AxisAngle o = ship.currentOrientation();
    EXPECT_NEAR(o.angle, 180.0f, 1e-3);
    EXPECT_NEAR(o.x, 0.0f, 1e-5);
    EXPECT_NEAR(o.y, 0.70710678f, 1e-5);
    EXPECT_NEAR(o.z, 0.70710678f, 1e-5);
    // The ship now looks along -y: its back axis is +y.
    ship.update(0.0);
    const Vec3 b = ship.currentBackAxis();
    EXPECT_NEAR(b.x, 0.0f, 1e-5);
    EXPECT_NEAR(b.y, 1.0f, 1e-5);
    EXPECT_NEAR(b.z, 0.0f, 1e-5);
}

// A zero-angle turn leaves the initial 180 degrees about y as it is. After the undo, the
// orientation is reported as angle 0 with axis (1, 0, 0), compared exactly.
TEST(YourShip, AZeroTurnKeepsTheRotationAndAFullUndoBecomesExactlyNone) {
    FakePlatform fake;
    YourShip ship;
    ship.turn(AxisAngle{0.0f, 1.0f, 0.0f, 0.0f});
    AxisAngle o = ship.currentOrientation();
    EXPECT_NEAR(o.angle, 180.0f, 1e-4);
    EXPECT_NEAR(o.y, 1.0f, 1e-6);
    // Undoing the initial half turn leaves w within 1e-7 of 1.
    ship.turn(AxisAngle{-180.0f, 0.0f, 1.0f, 0.0f});
    o = ship.currentOrientation();
    EXPECT_EQ(o.angle, 0.0f);
    EXPECT_EQ(o.x, 1.0f);
    EXPECT_EQ(o.y, 0.0f);
    EXPECT_EQ(o.z, 0.0f);
}

// With the initial half turn undone the back axis is +z, and a whole turn about x must leave it
// there.
TEST(YourShip, AWholeTurnKeepsAnOrientationThatLooksTheSameWay) {
    FakePlatform fake;
    YourShip ship;
    // From no turn at all, a whole turn composes to w = -1: the sine of the angle float
    // acos gives for it is tiny but not zero, so the axis comes out finite.
    ship.turn(AxisAngle{-180.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_EQ(ship.currentOrientation().angle, 0.0f);
    ship.turn(AxisAngle{360.0f, 1.0f, 0.0f, 0.0f});
    const AxisAngle o = ship.currentOrientation();
    ASSERT_TRUE(std::isfinite(o.angle) && std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z));
    EXPECT_NEAR(o.angle, 360.0f, 1e-3);
    ship.update(0.0);
    const Vec3 back = ship.currentBackAxis();
    EXPECT_NEAR(back.x, 0.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
    EXPECT_NEAR(back.z, 1.0f, 1e-5);
}

// 12000 turns of 0.3 degrees make 3600 degrees, ten full revolutions; the back axis must still be
// of unit length at the end.
TEST(YourShip, ManySmallTurnsNeverLoseTheOrientation) {
    FakePlatform fake;
    YourShip ship;
    // Small yaws about the ship's own y axis go round and round; composing them in floats
    // lets w round to just past 1, which must never leave the orientation without a number.
    for (int i = 0; i < 12000; ++i) {
        ship.turn(AxisAngle{0.3f, 0.0f, 1.0f, 0.0f});
        const AxisAngle o = ship.currentOrientation();
        ASSERT_TRUE(std::isfinite(o.angle) && std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z)) << i;
    }
    ship.update(0.0);
    EXPECT_NEAR(ship.currentBackAxis().length(), 1.0f, 1e-5);
}

// D rolls about the view axis (z) at 30 degrees per second, so one second of it must match 128
// explicit turns of 30/128 degrees about z.
TEST(YourShip, RollKeysTurnAboutTheViewAxisThirtyDegreesPerSecond) {
    FakePlatform fake;
    fake.keys = {Key::D};
    YourShip rolled;
    flySeconds(rolled, 1.0);
    // Rolling keeps the heading.
    const Vec3 b = rolled.currentBackAxis();
    EXPECT_NEAR(b.z, -1.0f, 1e-5);

    YourShip turned;
    for (int i = 0; i < 128; ++i) turned.turn(AxisAngle{float(kStep * 30), 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(rolled.currentOrientation().angle, turned.currentOrientation().angle, 1e-3);
    EXPECT_NEAR(rolled.currentOrientation().x, turned.currentOrientation().x, 1e-5);
    // Half a turn about y followed by a 30 degree roll: the axis leans by 15 degrees.
    EXPECT_NEAR(rolled.currentOrientation().angle, 180.0f, 1e-2);
    EXPECT_NEAR(rolled.currentOrientation().x, -std::sin(15.0 * M_PI / 180), 1e-4);
    EXPECT_NEAR(rolled.currentOrientation().y, std::cos(15.0 * M_PI / 180), 1e-4);

    // A and D together cancel out.
    fake.keys = {Key::A, Key::D};
    YourShip both;
    flySeconds(both, 1.0);
    EXPECT_NEAR(both.currentOrientation().angle, 180.0f, 1e-2);
    EXPECT_NEAR(both.currentOrientation().y, 1.0f, 1e-4);
}

// Each shot costs 10 and a shot needs more than 10 in store: nine shots take 100 down to 10, and
// the tenth is refused while energy is exactly 10. The queue then holds 18 entries, a bullet and a
// shot sound for each of the nine. After 0.01 s of regeneration (10 per second) energy is 10.1, so
// the next shot goes and leaves 0.1.
TEST(YourShip, TenShotsNeedMoreThanTheLastTenEnergy) {
    FakePlatform fake;
    YourShip ship;
    ship.setVelocity(Vec3(1, 0, 0));
    for (int i = 0; i < 9; ++i) ship.fire();
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 10.0);
    EXPECT_EQ(countOf<Bullet>(ship.spawnQueue), 9);
    EXPECT_EQ(soundsOf(ship.spawnQueue, ShotFiredSound), 9);
    ship.fire();
    EXPECT_EQ(ship.spawnQueue.size(), 18u);
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 10.0);

    ship.update(0.01);
    ship.fire();
    EXPECT_EQ(countOf<Bullet>(ship.spawnQueue), 10);
    EXPECT_NEAR(ship.currentEnergy(), 0.1, 1e-9);

    // Each shot leaves at the ship's velocity plus 15 forward, owned by the ship.
    auto* bullet = dynamic_cast<Bullet*>(ship.spawnQueue.back().get());
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->shooter(), &ship);
    EXPECT_EQ(bullet->position(), ship.position());
    EXPECT_NEAR(bullet->currentVelocity().x, 1.0f, 1e-6);
    EXPECT_NEAR(bullet->currentVelocity().z, 15.0f, 1e-5);
}

// The pad shakes briefly and lightly for every shot that leaves, long and hard for the
// ship's loss, and never for a shot or a loss that does not happen.
TEST(YourShip, AShotAndTheLossOfTheShipRumbleThePad) {
    FakePlatform fake;
    YourShip ship;
    // With no time passing, only nine of the twelve shots leave (see the test above), so exactly
    // nine light rumbles are recorded.
    for (int i = 0; i < 12; ++i) ship.fire();
    ASSERT_EQ(fake.rumbles.size(), 9u);
    for (const auto& r : fake.rumbles) {
        EXPECT_EQ(r.low, 0);
        EXPECT_GT(r.high, 0);
        EXPECT_LE(r.milliseconds, 100);
    }
    // Dropping a mine does not rumble the pad.
    ship.dropMine();
    EXPECT_EQ(fake.rumbles.size(), 9u);

    fake.rumbles.clear();
    ship.hit();
    ASSERT_EQ(fake.rumbles.size(), 1u);
    EXPECT_EQ(fake.rumbles[0].low, 65535);
    EXPECT_GE(fake.rumbles[0].milliseconds, 500);
    // A second hit and a shot from the wreck add no rumble.
    ship.hit();
    ship.fire();
    EXPECT_EQ(fake.rumbles.size(), 1u);

    // A finished level is not lost.
    YourShip finished;
    finished.activate();
    finished.hit();
    EXPECT_EQ(fake.rumbles.size(), 1u);
}

// Five shots leave 50; two seconds restore 20 to reach 70; ten more seconds would add 100 but stop
// at the cap.
TEST(YourShip, EnergyRegeneratesTenPerSecondUpToAHundred) {
    FakePlatform fake;
    YourShip ship;
    for (int i = 0; i < 5; ++i) ship.fire();
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 50.0);
    ship.update(2.0);
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 70.0);
    ship.update(10.0);
    EXPECT_DOUBLE_EQ(ship.currentEnergy(), 100.0);
}

// The eleventh drop does nothing: the queue stays at 20 (a mine and a sound per drop), and the
// synthesiser records only ten instrument entries. Mines are placed at the ship's position.
TEST(YourShip, TenMinesThenNothingAndNoSound) {
    FakePlatform fake;
    YourShip ship;
    ship.setPosition(Vec3(1, 2, 3));
    for (int i = 0; i < 10; ++i) ship.dropMine();
    EXPECT_EQ(ship.minesLeft(), 0);
    EXPECT_EQ(countOf<Mine>(ship.spawnQueue), 10);
    EXPECT_EQ(soundsOf(ship.spawnQueue, MineDroppedSound), 10);
    ship.dropMine();
    EXPECT_EQ(ship.spawnQueue.size(), 20u);
    EXPECT_EQ(fake.synth.instrumentOf.size(), 10u);
    auto* mine = dynamic_cast<Mine*>(ship.spawnQueue.back().get());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->position(), Vec3(1, 2, 3));
}

// The ship's radius is 0.1 and a mine's 0.06 (see the next test), so their sum, 0.16, lies between
// the two mine positions.
TEST(YourShip, ContactIsWithinTheSumOfRadii) {
    FakePlatform fake;
    YourShip ship;
    Mine near(Vec3(0.15f, 0, 0), kLevelMineFuseSeconds);
    Mine far(Vec3(0.17f, 0, 0), kLevelMineFuseSeconds);
    EXPECT_EQ(ship.collide(near), SelfHit);
    EXPECT_EQ(ship.collide(far), NoHit);
}

// The reach is rounded to float first; nextafter toward zero then gives the float just below it,
// one step closer to the ship.
TEST(YourShip, TouchesOnlyStrictlyInsideTheSumOfRadiiInSinglePrecision) {
    FakePlatform fake;
    // A mine, a bullet and something larger; at exactly the float sum of radii there is
    // no contact, one float step closer there is.
    const double kRadii[] = {0.06, 0.02, 0.35};
    for (double r : kRadii) {
        const float reach = static_cast<float>(0.1 + r);
        YourShip ship;
        Probe atReach(CategoryMine, Vec3(0, reach, 0), r);
        Probe inside(CategoryMine, Vec3(0, std::nextafter(reach, 0.0f), 0), r);
        EXPECT_EQ(ship.collide(atReach), NoHit) << r;
        EXPECT_EQ(ship.collide(inside), SelfHit) << r;
    }
}

// The ship moves 3 along z for 0.5 s, reaching z = 2.5, before the hit; the queue order checked
// below is 20 fragments, the lost tune, the text box, then the rumble sound.
TEST(YourShip, HitExplodesTheShipInTheGivenOrder) {
    FakePlatform fake;
    World world;
    auto* music = new Music(kLevelTune, 4, 1, 0, 1, 0);
    world.add(music);
    YourShip ship;
    ship.setLevelMusic(music);
    ship.setPosition(Vec3(1, 1, 1));
    ship.setVelocity(Vec3(0, 0, 3));
    ship.update(0.5);
    ship.hit();

    EXPECT_EQ(ship.isAlive(), 0);
    EXPECT_EQ(ship.currentVelocity(), Vec3(0, 0, 0));
    EXPECT_TRUE(music->isStopped());
    EXPECT_EQ(ship.currentLevelMusic(), nullptr);
    // The camera backs off 2 units from where the ship was.
    EXPECT_NEAR(ship.position().z, 2.5f - 2.0f, 1e-5);

    const SpawnQueue& q = ship.spawnQueue;
    ASSERT_EQ(q.size(), 23u);
    for (int i = 0; i < 20; ++i) ASSERT_NE(dynamic_cast<Fragment*>(q[i].get()), nullptr) << i;
    EXPECT_TRUE(isSoundOf(q[20].get(), ShipLostTune));
    auto* box = dynamic_cast<TextBox*>(q[21].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "SHIP DESTROYED");
    EXPECT_EQ(box->charsPerLine(), 14);
    EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 60.0);
    // The box is one line of 14 characters, spanning x from -0.5 to 0.5, so its height, 2/14,
    // keeps each character as tall as it is wide.
    EXPECT_EQ(box->position(), Vec3(-0.5f, 1.0f / 14, 0.5f));
    EXPECT_EQ(box->bottomRightCorner(), Vec3(0.5f, -1.0f / 14, 0.5f));
    EXPECT_TRUE(box->isScreenSpace());
    EXPECT_FALSE(box->isScrolling());
    EXPECT_TRUE(isSoundOf(q[22].get(), ShipLostRumble));

    // The debris flies ahead, along -backAxis = +z, at about 1 unit per second.
    auto* piece = dynamic_cast<Fragment*>(q[0].get());
    const Vec3 before = piece->position();
    piece->update(1.0);
    EXPECT_NEAR(before.vectorTo(piece->position()).z, 1.0, 0.051);
}

// W and D are held throughout, yet the wreck does not accelerate, turn, shoot, drop a mine or
// spawn anything after its first hit.
TEST(YourShip, AWreckIgnoresControlsAndASecondHit) {
    FakePlatform fake;
    fake.keys = {Key::W, Key::D};
    YourShip ship;
    ship.hit();
    const size_t spawned = ship.spawnQueue.size();
    const AxisAngle o = ship.currentOrientation();
    ship.hit();
    ship.fire();
    ship.dropMine();
    ship.turn(AxisAngle{45.0f, 1.0f, 0.0f, 0.0f});
    ship.update(0.5);
    EXPECT_EQ(ship.spawnQueue.size(), spawned);
    EXPECT_EQ(ship.currentVelocity(), Vec3(0, 0, 0));
    EXPECT_EQ(ship.currentOrientation().angle, o.angle);
    EXPECT_EQ(ship.minesLeft(), 10);
}

// The hit comes at clock 1.0; two seconds later the wreck is still kept, and 0.01 s past that it
// retires. A lost ship never reports itself finished.
TEST(YourShip, IsOutOfPlayAndRetiresMoreThanTwoSecondsAfterItsDestruction) {
    FakePlatform fake;
    YourShip ship;
    ship.update(1.0);
    ship.hit();
    EXPECT_EQ(ship.update(2.0), UpdateKeep);
    EXPECT_EQ(ship.isInPlay(), 1);
    EXPECT_EQ(ship.update(0.01), UpdateRetire);
    EXPECT_EQ(ship.isInPlay(), 0);
    EXPECT_EQ(ship.hasFinished(), 0);
}

// 300 steps are about 2.34 s, past the two seconds after the hit, so the World retires the ship;
// the retired object stays readable, bonus included.
TEST(YourShip, ARetiredShipStaysReadableUntilTheWorldIsCleared) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    world.add(ship);
    ship->addBonus(300);
    ship->hit();
    for (int i = 0; i < 300; ++i) world.update(kStep);
    ASSERT_EQ(world.retired().size(), 1u);
    EXPECT_EQ(world.retired()[0], ship);
    EXPECT_TRUE(world.activeObjects().empty());
    EXPECT_EQ(ship->isInPlay(), 0);
    EXPECT_EQ(ship->bonus(), 300);
}

// Only the text box is queued on finishing, which is why the queue size checked further down stays
// at 1 after the ignored hit, shot and mine.
TEST(YourShip, ActivationFinishesTheLevelAndLaterHitsDoNothing) {
    FakePlatform fake;
    World world;
    auto* music = new Music(kLevelTune, 4, 1, 0, 1, 0);
    world.add(music);
    YourShip ship;
    ship.setLevelMusic(music);
    ship.update(1.0);
    ship.activate();
    EXPECT_TRUE(music->isStopped());
    EXPECT_EQ(ship.currentLevelMusic(), nullptr);
    EXPECT_EQ(ship.isCurrent, 1);
    // Backed off 5 units and drifting backwards at 1 unit per second.
    EXPECT_NEAR(ship.position().z, -5.0f, 1e-5);
    EXPECT_NEAR(ship.currentVelocity().z, -1.0f, 1e-6);
    const TextBox* box = onlyTextBox(ship.spawnQueue);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "  FINISHED LEVEL  ");
    EXPECT_EQ(box->charsPerLine(), 18);
    EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 3.0);
    EXPECT_EQ(const_cast<TextBox*>(box)->position(), Vec3(-0.5f, 0.2f, 1));
    EXPECT_EQ(box->bottomRightCorner(), Vec3(0.5f, -0.2f, 1));
    EXPECT_TRUE(box->isScreenSpace());
    EXPECT_FALSE(box->isScrolling());

    ship.hit();
    ship.fire();
    ship.dropMine();
    EXPECT_EQ(ship.isAlive(), 1);
    EXPECT_EQ(ship.spawnQueue.size(), 1u);

    // The finish is reported only once more than the box's 3 s have passed; the ship drifts at 1
    // unit per second the whole time, ending near z = -8.01.
    ship.update(3.0);
    EXPECT_EQ(ship.hasFinished(), 0);
    ship.update(0.01);
    EXPECT_EQ(ship.hasFinished(), 1);
    EXPECT_EQ(ship.isInPlay(), 1);
    EXPECT_NEAR(ship.position().z, -5.0f - 3.01f, 1e-4);
}

// The first hit is 1.5 s old, so without the restart the wreck would retire within the first
// update below.
TEST(YourShip, ActivatingAWreckStillLosesTheShip) {
    FakePlatform fake;
    YourShip ship;
    ship.update(1.0);
    ship.hit();
    ship.update(1.5);
    ship.spawnQueue.clear();
    ship.activate();
    const TextBox* box = onlyTextBox(ship.spawnQueue);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "  FINISHED LEVEL  ");
    // The wreck's time restarts from the activation: 2 s from there it is out of play.
    EXPECT_EQ(ship.update(1.0), UpdateKeep);
    EXPECT_EQ(ship.isInPlay(), 1);
    EXPECT_EQ(ship.update(1.01), UpdateRetire);
    EXPECT_EQ(ship.isInPlay(), 0);
    EXPECT_EQ(ship.isAlive(), 0);
}

// The clock runs cumulatively through 1.0, 1.9375, 2.0625, 3.0625 and 12.5625; the shown seconds
// are the whole seconds past 2, and 0 before that, giving 0, 0, 0, 1 and 10. After the hit the
// count stays at 10.
TEST(YourShip, LevelSecondsStartTwoSecondsInAndStopAtDestruction) {
    FakePlatform fake;
    struct ClockCase {
        double dt;
        int seconds;
    };
    const ClockCase kCases[] = {{1.0, 0}, {0.9375, 0}, {0.125, 0}, {1.0, 1}, {9.5, 10}};
    YourShip ship;
    for (const auto& c : kCases) {
        ship.update(c.dt);
        EXPECT_EQ(ship.levelSeconds(), c.seconds) << "at clock " << ship.clockSeconds();
    }
    ship.hit();
    ship.update(5.0);
    EXPECT_EQ(ship.levelSeconds(), 10);
}

// Clock 5.5 shows 3; four more seconds after the finish make clock 9.5, showing 7.
TEST(YourShip, LevelSecondsKeepCountingAfterTheFinish) {
    FakePlatform fake;
    YourShip ship;
    ship.update(5.5);
    ship.activate();
    EXPECT_EQ(ship.levelSeconds(), 3);
    ship.update(4.0);
    EXPECT_EQ(ship.levelSeconds(), 7);
}

// The ship is lost at 1.5 s, before the count starts, so no time is shown however long the wreck
// lingers.
TEST(YourShip, AWreckDestroyedEarlyShowsNoTime) {
    FakePlatform fake;
    YourShip ship;
    ship.update(1.5);
    ship.hit();
    ship.update(10.0);
    EXPECT_EQ(ship.levelSeconds(), 0);
}

// No FakePlatform is needed here: cycling the radar view involves no keys, sound or rumble.
TEST(YourShip, RadarViewsCycleRearTopSide) {
    YourShip ship;
    EXPECT_EQ(ship.radarView(), RadarTop);
    ship.nextRadarView();
    EXPECT_EQ(ship.radarView(), RadarSide);
    ship.nextRadarView();
    EXPECT_EQ(ship.radarView(), RadarRear);
    ship.nextRadarView();
    EXPECT_EQ(ship.radarView(), RadarTop);
}

// Mode 0 plays the tune once; it ends within the 64 steps (half a second) and the World retires it
// while the ship still holds it as level music.
TEST(YourShip, FinishedLevelMusicThatRetiredIsStoppedHarmlessly) {
    FakePlatform fake;
    World world;
    // One pass of a short tune: it ends by itself long before the ship is lost.
    const int shortTune[] = {0, 1, 60, 1};
    auto* music = new Music(shortTune, 4, 0, 0, 1, 0);
    world.add(music);
    auto* ship = new YourShip;
    ship->setLevelMusic(music);
    world.add(ship);
    for (int i = 0; i < 64; ++i) world.update(kStep);
    ASSERT_TRUE(world.passive().empty());
    ASSERT_EQ(world.retired().size(), 1u);
    ASSERT_FALSE(music->isStopped());
    ASSERT_TRUE(music->hasChannel());
    // The first channel the synthesiser assigned is taken as the tune's, and only note calls on it
    // are counted.
    const NoteChannel tuneChannel = fake.synth.instrumentOf.begin()->first;
    auto callsOnTheTune = [&] {
        size_t n = 0;
        for (const NoteEvent& e : fake.synth.notes) n += e.channel == tuneChannel ? 1 : 0;
        return n;
    };
    const size_t callsBefore = callsOnTheTune();
    ship->hit();
    EXPECT_EQ(ship->currentLevelMusic(), nullptr);
    // The stop reaches the finished tune, which the World still keeps: it stays retired,
    // silent and with its channel until the World is cleared.
    EXPECT_TRUE(music->isStopped());
    for (int i = 0; i < 64; ++i) world.update(kStep);
    ASSERT_EQ(world.retired().size(), 1u);
    EXPECT_EQ(world.retired()[0], music);
    EXPECT_EQ(callsOnTheTune(), callsBefore);
    EXPECT_EQ(fake.synth.live.count(tuneChannel), 1u);
    world.clear();
    // The tune's channel is disposed exactly once, by the clear, not by the ship's stop.
    EXPECT_EQ(std::count(fake.synth.disposed.begin(), fake.synth.disposed.end(), tuneChannel), 1);
}

// Each case builds its own FakePlatform and World, so settings such as soundAvailable and
// failChannels do not carry over to the next case.
TEST(YourShip, LevelMusicThatEndedByItselfIsNeverTouchedAfterItsEnd) {
    // However the level's music ends on its own (one pass played, no synthesiser, no
    // channel), the World keeps it until the next clear, so the ship's stop at its loss
    // or at the end of the level is harmless. (One pass and then a loss is the test above.)
    struct MusicCase {
        const char* what;
        bool soundAvailable;
        bool channelsFail;
        int mode;
        bool finishInsteadOfLoss;
    };
    const MusicCase kCases[] = {
        {"one pass, then finished", true, false, 0, true},
        {"no synthesiser", false, false, 0, false},
        {"no channel", true, true, 0, true},
        {"looped once", true, false, 1, false},
    };
    const int shortTune[] = {0, 1, 60, 1};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        FakePlatform fake;
        fake.soundAvailable = c.soundAvailable;
        fake.synth.failChannels = c.channelsFail;
        World world;
        // Whatever the Music constructor prints is captured and discarded.
        testing::internal::CaptureStdout();
        auto* music = new Music(shortTune, 4, c.mode, 0, 1, 0);
        testing::internal::GetCapturedStdout();
        world.add(music);
        auto* ship = new YourShip;
        ship->setLevelMusic(music);
        world.add(ship);
        for (int i = 0; i < 64; ++i) world.update(kStep);
        ASSERT_TRUE(world.passive().empty());
        ASSERT_EQ(world.retired().size(), 1u);
        EXPECT_EQ(world.retired()[0], music);
        if (c.finishInsteadOfLoss) {
            ship->activate();
        } else {
            ship->hit();
        }
        EXPECT_EQ(ship->currentLevelMusic(), nullptr);
        // One more World step after the stop must leave the retired list at its single entry, the
        // music.
        world.update(kStep);
        EXPECT_EQ(world.retired().size(), 1u);
    }
}

}  // namespace
