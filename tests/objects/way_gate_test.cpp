/*
 * Checks way gates without drawing: the direction they face, which objects they stop or let
 * through, how passing hands on the course, when the lock chimes, and their fixed collision
 * settings. Contact cases put a Probe of a given category and radius against a gate of radius 1 at
 * the origin. Each case checks the collide result along with what passing did: the gate's current
 * flag, the following object's activations and the queued chime. One test runs a full World to
 * show that the next gate becomes current in the same step.
 */
#include "objects/way_gate.h"

#include <gtest/gtest.h>

#include <string>

#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "tests/support/sounds.h"
#include "world/world.h"

namespace {

constexpr double kStep = 1.0 / 128;

TEST(WayGate, AxisTurnsByXThenYThenZAboutTheWorldAxes) {
    struct AxisCase {
        float rotX, rotY, rotZ;
        Vec3 axis;
    };
    // Turning +z by 90 degrees about x gives (0, -1, 0); turning that by 90 about z gives (1, 0,
    // 0), as the (90, 0, 90) case expects, so x is applied before z.
    const AxisCase kCases[] = {
        {0, 0, 0, {0, 0, 1}},     {90, 0, 0, {0, -1, 0}}, {0, 90, 0, {1, 0, 0}},   {0, 0, 90, {0, 0, 1}},
        {180, 0, 0, {0, 0, -1}},  {90, 0, 90, {1, 0, 0}}, {0, -90, 0, {-1, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.rotX << " " << c.rotY << " " << c.rotZ);
        WayGate gate(1, 2, 3, c.rotX, c.rotY, c.rotZ, 1.0, 8);
        // front() minus the gate's position gives its unit axis, and back() gives the opposite
        // direction.
        const Vec3 front = Vec3(1, 2, 3).vectorTo(gate.front());
        const Vec3 back = Vec3(1, 2, 3).vectorTo(gate.back());
        EXPECT_NEAR(front.x, c.axis.x, 1e-6);
        EXPECT_NEAR(front.y, c.axis.y, 1e-6);
        EXPECT_NEAR(front.z, c.axis.z, 1e-6);
        EXPECT_NEAR(back.x, -c.axis.x, 1e-6);
        EXPECT_NEAR(back.y, -c.axis.y, 1e-6);
        EXPECT_NEAR(back.z, -c.axis.z, 1e-6);
    }
}

TEST(WayGate, ContactAndPassingTest) {
    struct ContactCase {
        const char* name;
        int32_t category;
        double radius;
        Vec3 at;
        bool locked;
        bool current;
        int result;
        bool passes;
    };
    // A gate of radius 1 at the origin, its opening in the x-y plane.
    const ContactCase kCases[] = {
        {"bullet through the opening", CategoryBullet, 0.02, {0.5f, 0, 0}, false, true, NoHit, false},
        {"bullet grazing the inner edge", CategoryBullet, 0.02, {0.99f, 0, 0}, false, true, OtherHit, false},
        {"bullet on the outer edge", CategoryBullet, 0.02, {0, 1.1f, 0}, false, false, OtherHit, false},
        {"bullet beside the ring", CategoryBullet, 0.02, {1.2f, 0, 0}, false, false, NoHit, false},
        {"bullet before the ring", CategoryBullet, 0.02, {0.99f, 0, 0.05f}, false, false, NoHit, false},
        {"bullet through a locked opening", CategoryBullet, 0.02, {0, 0, 0}, true, true, NoHit, false},
        {"homing mine through the opening", CategoryHomingMine, 0.05, {0, -0.5f, 0}, false, true, NoHit, false},
        {"homing mine on the ring", CategoryHomingMine, 0.05, {0, -1.0f, 0}, false, true, OtherHit, false},
        {"ship through a current gate", CategoryShip, 0.1, {0, 0, 0.04f}, false, true, NoHit, true},
        {"ship through a gate not current", CategoryShip, 0.1, {0, 0, 0}, false, false, NoHit, false},
        {"ship into a locked current gate", CategoryShip, 0.1, {0, 0, 0}, true, true, OtherHit, false},
        {"ship into a locked gate not current", CategoryShip, 0.1, {0.3f, 0.2f, 0}, true, false, OtherHit, false},
        {"ship on the ring", CategoryShip, 0.1, {0.95f, 0, 0}, false, true, OtherHit, false},
        {"ship just before the opening", CategoryShip, 0.1, {0, 0, 0.06f}, false, true, NoHit, false},
        // Exactly touching the inner edge is not touching it.
        {"ship exactly at the inner edge", CategoryShip, 0.25, {0.75f, 0, 0}, false, true, NoHit, true},
        {"ship just past the inner edge", CategoryShip, 0.25, {0.7501f, 0, 0}, false, true, OtherHit, false},
    };
    // The outer edge of a radius-1 gate is at 1.1. A bullet of radius 0.02 at 0.99 reaches the
    // inner edge at 1, one at 1.1 touches the outer edge, and one at 1.2 reaches neither. One at z
    // 0.05 is more than its radius off the ring's plane.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
        Probe following(CategoryWayGate, Vec3(0, 0, 10), 0.0);
        gate.setNext(&following);
        if (c.current) gate.activate();
        if (c.locked) gate.lock();
        // A ship at z 0.04 passes the current gate and one at 0.06 does not, though both are
        // within its 0.1 radius of the plane. A locked gate stops a ship with OtherHit but lets a
        // bullet through its opening.
        Probe other(c.category, c.at, c.radius);
        // A ship of radius 0.25 at x 0.75 reaches exactly 1.0 and passes; at 0.7501 it reaches
        // past 1.0 and hits.
        EXPECT_EQ(gate.collide(other), c.result);
        // Passing takes the current flag away, activates the following object once and queues the
        // passing chime as the only spawn.
        EXPECT_EQ(gate.isCurrent, c.current && !c.passes ? 1 : 0);
        EXPECT_EQ(following.activations, c.passes ? 1 : 0);
        EXPECT_EQ(soundsOf(gate.spawnQueue, GatePassedSound), c.passes ? 1 : 0);
        EXPECT_EQ(gate.spawnQueue.size(), c.passes ? 1u : 0u);
    }
}

TEST(WayGate, TheShipPassingTheCurrentGateActivatesTheNextInTheSameStep) {
    FakePlatform fake;
    World world;
    auto* gate = new WayGate(0, 0, 0, 0, 0, 0, 1.0, 8);
    auto* second = new WayGate(0, 0, 20, 0, 0, 0, 1.0, 8);
    // Full speed straight through the centre of the gate.
    auto* ship = new Probe(CategoryShip, Vec3(0, 0, -0.5f), 0.1);
    // At 10 units a second from z = -0.5, the ship reaches the gate's plane after about 0.05
    // seconds, around the seventh step; the 128-step bound only limits the loop.
    ship->velocity = Vec3(0, 0, 10);
    gate->setNext(second);
    gate->activate();
    world.add(gate);
    world.add(second);
    world.add(ship);
    int steps = 0;
    while (gate->isCurrent && steps < 128) {
        world.update(kStep);
        ++steps;
        // Checked in the very step the gate let go of the course.
        if (!gate->isCurrent) {
            EXPECT_EQ(second->isCurrent, 1);
            EXPECT_EQ(soundsOf(gate->spawnQueue, GatePassedSound), 1);
        }
    }
    EXPECT_EQ(gate->isCurrent, 0);
    EXPECT_LT(steps, 128);
    // A further second of updates shows nothing more happens after the pass.
    for (int i = 0; i < 128; ++i) world.update(kStep);
    // No sound was made besides that chime.
    EXPECT_EQ(fake.synth.instrumentOf.size(), 1u);
    EXPECT_EQ(ship->hits, 0);
    EXPECT_EQ(second->isCurrent, 1);
}

TEST(WayGate, LockChimesOnlyOnceTheGateIsOlderThanOneSecond) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    // Locking a brand-new gate makes no chime; the count of zero below covers both this lock and
    // the one after update(1.0).
    gate.lock();
    EXPECT_EQ(gate.isLocked(), 1);
    gate.unlock();
    // At exactly one second old, the gate is not yet older than one second.
    gate.update(1.0);
    gate.lock();
    EXPECT_EQ(soundsOf(gate.spawnQueue, GateLockedSound), 0);
    gate.unlock();
    EXPECT_EQ(gate.isLocked(), 0);
    // One more step makes it older, so this lock chimes.
    gate.update(kStep);
    gate.lock();
    EXPECT_EQ(soundsOf(gate.spawnQueue, GateLockedSound), 1);
    // Already locked: no second chime.
    gate.lock();
    EXPECT_EQ(soundsOf(gate.spawnQueue, GateLockedSound), 1);
    EXPECT_EQ(gate.spawnQueue.size(), 1u);
    EXPECT_EQ(gate.isLocked(), 1);
}

TEST(WayGate, FewerThanOneSideIsDrawnWithOne) {
    // Each pair gives the sides passed in and the sides drawn; every count below one is drawn as
    // one.
    const int kSides[][2] = {{8, 8}, {1, 1}, {0, 1}, {-1, 1}, {-8, 1}};
    for (const auto& c : kSides) {
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, c[0]);
        EXPECT_EQ(gate.drawnSides(), c[1]) << c[0];
    }
}

TEST(WayGate, IsCollisionTestedAgainstShipsBulletsAndHomingMinesAndReachesItsOuterEdge) {
    WayGate gate(0, 0, 0, 0, 0, 0, 2.0, 8);
    EXPECT_EQ(gate.category, CategoryWayGate);
    // Ships 2, bullets 4 and homing mines 16.
    EXPECT_EQ(gate.collidesWith, 22);
    // The contact radius is 1.1 times the gate's radius, 2.2 for 2.0, which reaches the outer edge
    // of the ring.
    EXPECT_DOUBLE_EQ(gate.radius(), 2.2);
    // An update returns UpdateKeep, so the gate stays in the world.
    EXPECT_EQ(gate.update(kStep), UpdateKeep);
}

}  // namespace
