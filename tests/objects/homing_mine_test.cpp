/*
 * Exercises the homing mine's game logic without drawing: waking when the ship comes near, chasing
 * it, contact tests, explosions and the beep it plays while awake. Some tests drive a mine alone
 * through update, collide, wake and hit. Others place it in a World, so that collision tests,
 * spawn queues and removal happen as in play. The countIn helpers count objects of one type, in a
 * World list or in a mine's spawn queue, which is how fragments and sounds are checked after each
 * explosion.
 */
#include "objects/homing_mine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/fragment.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "tests/support/sounds.h"
#include "world/world.h"

namespace {

constexpr double kStep = 1.0 / 128;

template <typename T>
int countIn(const ObjectView& list) {
    int n = 0;
    for (Object* o : list) n += dynamic_cast<T*>(o) != nullptr ? 1 : 0;
    return n;
}

template <typename T>
int countIn(const SpawnQueue& queue) {
    int n = 0;
    for (const auto& o : queue) n += dynamic_cast<T*>(o.get()) != nullptr ? 1 : 0;
    return n;
}

TEST(HomingMine, WakesWhenTheShipComesWithinTenUnitsAndMovesFromTheNextUpdate) {
    struct WakeCase {
        float distance;
        bool wakes;
    };
    // Waking needs the ship strictly closer than ten units: 9.9 wakes, while exactly 10 and 10.5
    // leave the mine asleep.
    const WakeCase kCases[] = {{9.9f, true}, {10.0f, false}, {10.5f, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.distance);
        FakePlatform fake;
        World world;
        auto* ship = new Probe(CategoryShip, Vec3(c.distance, 0, 0), 0.1);
        auto* mine = new HomingMine(0, 0, 0, ship);
        world.add(mine);
        world.add(ship);
        EXPECT_EQ(mine->collidesWith, CategoryShip);
        world.update(kStep);
        // huntState 1 means awake and 2 dormant; the mine does not move in the update that wakes
        // it.
        EXPECT_EQ(mine->huntState(), c.wakes ? 1 : 2);
        EXPECT_EQ(mine->position(), Vec3(0, 0, 0));
        // Awake it meets ships 2, mines 8 and homing mines 16; asleep only ships.
        EXPECT_EQ(mine->collidesWith, c.wakes ? 26 : 2);
        // A wake queues exactly one beep, which is then the only entry in the spawn queue and the
        // object beepSound returns.
        EXPECT_EQ(soundsOf(mine->spawnQueue, HomingBeep), c.wakes ? 1 : 0);
        if (c.wakes) {
            ASSERT_NE(mine->beepSound(), nullptr);
            ASSERT_EQ(mine->spawnQueue.size(), 1u);
            EXPECT_EQ(mine->spawnQueue.back().get(), mine->beepSound());
        } else {
            EXPECT_EQ(mine->beepSound(), nullptr);
        }
        world.update(kStep);
        // On the next update the awake mine has moved towards the ship, which lies along +x, and
        // has stayed on that line.
        EXPECT_EQ(mine->position().x > 0.0f, c.wakes);
        EXPECT_EQ(mine->position().y, 0.0f);
        // A second waking would start a second beep.
        mine->wake();
        // By now the first beep may have moved from the spawn queue to the World's passive list,
        // so both are counted; in the dormant cases this call is the first wake and gives the one
        // beep.
        EXPECT_EQ(soundsOf(mine->spawnQueue, HomingBeep) + soundsOf(world.passive(), HomingBeep), 1);
    }
}

TEST(HomingMine, PursuitStaysBelowSevenUnitsPerSecond) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(0, 10, 0), 0.1);
    HomingMine mine(0, 0, 0, &ship);
    mine.wake();
    double closest = 10.0;
    // Thirty seconds of play steps, 3840 updates, with the ship standing still ten units above the
    // mine.
    for (int i = 0; i < 30 * 128; ++i) {
        mine.update(kStep);
        const double speed = mine.currentVelocity().length();
        ASSERT_LT(speed, 7.0) << "after " << i + 1 << " steps";
        // The nearest approach is tracked to show that the mine reaches the ship rather than only
        // staying slow.
        closest = std::min(closest, mine.position().distanceTo(ship.at));
    }
    // It does close in: within a contact distance of the ship at some point.
    EXPECT_LT(closest, 0.15);
}

TEST(HomingMine, PursuitAcceleratesTowardsTheShipWithDampingAndCapsOnlyUpwards) {
    struct PursuitCase {
        const char* name;
        Vec3 ship;
        double dt;
        int updates;
        Vec3 velocity;
        Vec3 position;
    };
    // Worked second case: after the first step the velocity is 1.75; damping gives 1.75 * 0.75 =
    // 1.3125, the push adds 1.75 for 3.0625, and the position grows by 3.0625 * 0.5 from 0.875 to
    // 2.40625. The velocity starts at zero, so damping does nothing to the first step.
    const PursuitCase kCases[] = {
        // 3.5 units/s^2 for half a second, then damped by 1 - 0.5 * 0.5 before the next push.
        {"one half-second step", {100, 0, 0}, 0.5, 1, {1.75f, 0, 0}, {0.875f, 0, 0}},
        {"two half-second steps", {100, 0, 0}, 0.5, 2, {3.0625f, 0, 0}, {2.40625f, 0, 0}},
        // The new velocity moves the mine in the same update.
        {"one play step", {0, 0, 100}, 1.0 / 128, 1, {0, 0, 3.5f / 128}, {0, 0, 3.5f / 128 / 128}},
        // A long step pushes 35 units/s: a positive component stops at 10, a negative one does not.
        {"long step up", {0, 100, 0}, 10.0, 1, {0, 10, 0}, {0, 100, 0}},
        {"long step down", {0, -100, 0}, 10.0, 1, {0, -35, 0}, {0, -350, 0}},
        {"long step on the ship itself", {0, 0, 0}, 10.0, 1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        Probe ship(CategoryShip, c.ship, 0.1);
        HomingMine mine(0, 0, 0, &ship);
        mine.wake();
        // Every update of an awake mine that has not been hit keeps it in play.
        for (int i = 0; i < c.updates; ++i) ASSERT_EQ(mine.update(c.dt), UpdateKeep);
        EXPECT_FLOAT_EQ(mine.currentVelocity().x, c.velocity.x);
        EXPECT_FLOAT_EQ(mine.currentVelocity().y, c.velocity.y);
        EXPECT_FLOAT_EQ(mine.currentVelocity().z, c.velocity.z);
        EXPECT_FLOAT_EQ(mine.position().x, c.position.x);
        EXPECT_FLOAT_EQ(mine.position().y, c.position.y);
        EXPECT_FLOAT_EQ(mine.position().z, c.position.z);
    }
}

TEST(HomingMine, AMixedDiagonalIsCappedOnItsRisingComponentOnly) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(100, -100, 0), 0.1);
    HomingMine mine(0, 0, 0, &ship);
    mine.wake();
    // One ten-second step pushes 35 units/s along the diagonal, about 24.75 on each axis: x is
    // positive and is cut to 10, while y is negative, is left uncapped and stays at -35 times the
    // square root of one half.
    mine.update(10.0);
    EXPECT_FLOAT_EQ(mine.currentVelocity().x, 10.0f);
    EXPECT_NEAR(mine.currentVelocity().y, -35.0 * std::sqrt(0.5), 1e-4);
}

TEST(HomingMine, ContactTestWakesOnTheShipAndReportsTouches) {
    struct ContactCase {
        const char* name;
        bool awake;
        bool otherIsTarget;
        int32_t category;
        double radius;
        float distance;
        int result;
        bool wakes;
        const char* printed;
    };
    // Each case puts either the mine's own target ship or a stranger of another category at the
    // given distance on y; the touching and near distances bracket the contact reach for each
    // radius, e.g. 0.14 touches and 0.16 does not for radius 0.1.
    const ContactCase kCases[] = {
        {"dormant, ship far", false, true, CategoryShip, 0.1, 10.5f, NoHit, false, ""},
        {"dormant, ship at ten", false, true, CategoryShip, 0.1, 10.0f, NoHit, false, ""},
        {"dormant, ship inside ten", false, true, CategoryShip, 0.1, 9.9f, NoHit, true, ""},
        // Close enough to touch, but a sleeping mine only wakes.
        {"dormant, ship touching", false, true, CategoryShip, 0.1, 0.1f, NoHit, true, ""},
        {"awake, ship touching", true, true, CategoryShip, 0.1, 0.14f, BothHit, false, "Destroyed Target\n"},
        {"awake, ship near", true, true, CategoryShip, 0.1, 0.16f, NoHit, false, ""},
        {"awake, static mine touching", true, false, CategoryMine, 0.1, 0.14f, BothHit, false, ""},
        {"awake, static mine near", true, false, CategoryMine, 0.1, 0.16f, NoHit, false, ""},
        {"awake, homing mine touching", true, false, CategoryHomingMine, 0.05, 0.09f, BothHit, false, ""},
        {"awake, homing mine near", true, false, CategoryHomingMine, 0.05, 0.11f, NoHit, false, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        // The ship starts 50 units away, so when a stranger is tested the ship is too far to wake
        // the mine.
        Probe ship(CategoryShip, Vec3(0, 0, 50), 0.1);
        HomingMine mine(0, 0, 0, &ship);
        if (c.awake) mine.wake();
        Probe stranger(c.category, Vec3(0, c.distance, 0), c.radius);
        Probe& other = c.otherIsTarget ? ship : stranger;
        // Only the chosen probe is moved; in the target cases this brings the ship from 50 units
        // to the tested distance.
        other.at = Vec3(0, c.distance, 0);
        // Stdout is captured because a contact with the target prints a line, and only that case
        // may print.
        testing::internal::CaptureStdout();
        EXPECT_EQ(mine.collide(other), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        // A contact test with the target inside ten units wakes a dormant mine, and the wake
        // queues its beep.
        EXPECT_EQ(mine.huntState(), c.awake || c.wakes ? 1 : 2);
        EXPECT_EQ(soundsOf(mine.spawnQueue, HomingBeep), c.awake || c.wakes ? 1 : 0);
        // The contact test reports; only hit acts.
        EXPECT_EQ(other.hits, 0);
    }
}

TEST(HomingMine, TouchingItsTargetPrintsDestroyedTargetAndBothExplode) {
    FakePlatform fake;
    World world;
    // The awake mine and a ship 0.12 away, inside the touching distance of the cases above, so the
    // collision test in the first update hits.
    auto* ship = new Probe(CategoryShip, Vec3(0.12f, 0, 0), 0.1);
    auto* mine = new HomingMine(0, 0, 0, ship);
    mine->wake();
    world.add(mine);
    world.add(ship);
    testing::internal::CaptureStdout();
    world.update(kStep);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Destroyed Target\n");
    EXPECT_EQ(ship->hits, 1);
    // huntState 0 marks the mine as exploded; its beep is stopped and its explosion sound is
    // queued.
    EXPECT_EQ(mine->huntState(), 0);
    EXPECT_TRUE(mine->beepSound()->isStopped());
    EXPECT_EQ(soundsOf(mine->spawnQueue, HomingMineExplodedSound), 1);
    world.update(kStep);
    // One update later the mine is gone from the active list and its eight fragments are in the
    // passive list.
    EXPECT_EQ(countIn<HomingMine>(world.activeObjects()), 0);
    EXPECT_EQ(countIn<Fragment>(world.passive()), 8);
}

TEST(HomingMine, TwoAwakeHomingMinesTouchingBothExplodeOnce) {
    FakePlatform fake;
    World world;
    auto* ship = new Probe(CategoryShip, Vec3(50, 0, 0), 0.1);
    auto* first = new HomingMine(0, 0, 0, ship);
    // Set 0.05 apart and both awake, the two mines touch each other, while the ship 50 units off
    // stays out of reach; no target is hit, so nothing is printed.
    auto* second = new HomingMine(0, 0.05f, 0, ship);
    first->wake();
    second->wake();
    world.add(first);
    world.add(second);
    world.add(ship);
    testing::internal::CaptureStdout();
    world.update(kStep);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(first->huntState(), 0);
    EXPECT_EQ(second->huntState(), 0);
    // Each tests the other, but each explodes only once.
    EXPECT_EQ(soundsOf(first->spawnQueue, HomingMineExplodedSound), 1);
    EXPECT_EQ(soundsOf(second->spawnQueue, HomingMineExplodedSound), 1);
    world.update(kStep);
    EXPECT_EQ(countIn<HomingMine>(world.activeObjects()), 0);
    // Eight fragments from each of the two mines.
    EXPECT_EQ(countIn<Fragment>(world.passive()), 16);
    EXPECT_EQ(ship->hits, 0);
}

TEST(HomingMine, AShotDormantMineExplodesAndPassesTheCourseOnOnce) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(50, 0, 0), 0.1);
    Probe following(CategoryWayGate, Vec3(0, 0, 9), 1.0);
    HomingMine mine(1, 2, 3, &ship);
    // setNext followed by activate makes this mine the current one in the course, the case in
    // which a hit passes the course on to the following object.
    mine.setNext(&following);
    mine.activate();
    mine.hit();
    // A second hit on an exploded mine must neither explode it again nor activate the follower a
    // second time.
    mine.hit();
    EXPECT_EQ(mine.huntState(), 0);
    EXPECT_EQ(mine.isCurrent, 0);
    EXPECT_EQ(following.activations, 1);
    EXPECT_EQ(soundsOf(mine.spawnQueue, HomingMineExplodedSound), 1);
    // The mine was never woken, so no beep was ever queued.
    EXPECT_EQ(soundsOf(mine.spawnQueue, HomingBeep), 0);
    EXPECT_EQ(countIn<Fragment>(mine.spawnQueue), 8);
    for (const auto& o : mine.spawnQueue) {
        if (dynamic_cast<Fragment*>(o.get()) != nullptr) {
            // Every fragment starts at the position given to the mine's constructor.
            EXPECT_EQ(o->position(), Vec3(1, 2, 3));
        }
    }
    EXPECT_EQ(mine.update(kStep), UpdateDestroy);
}

TEST(HomingMine, ANotCurrentMineLeavesTheCourseAlone) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(50, 0, 0), 0.1);
    Probe following(CategoryWayGate, Vec3(0, 0, 9), 1.0);
    HomingMine mine(0, 0, 0, &ship);
    mine.setNext(&following);
    // Awake but never activated, so the mine is not current in the course.
    mine.wake();
    Music* beep = mine.beepSound();
    ASSERT_NE(beep, nullptr);
    EXPECT_FALSE(beep->isStopped());
    mine.hit();
    EXPECT_EQ(following.activations, 0);
    // The hit stops the beep even though it leaves the course alone.
    EXPECT_TRUE(beep->isStopped());
}

// Without sound the beep still runs, silent, until the mine's explosion stops it: the
// World holds the same objects, in the same order, with sound or without.
TEST(HomingMine, WithoutSoundItsBeepRunsSilentlyAndTheMineStillExplodes) {
    // Passive-list sizes after each of the 30 steps, one vector per sound setting, compared at the
    // end.
    std::vector<size_t> passiveCounts[2];
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        FakePlatform fake;
        // With the ship five units off, the mine wakes on the first step in both settings.
        fake.soundAvailable = sound;
        World world;
        auto* ship = new Probe(CategoryShip, Vec3(5, 0, 0), 0.1);
        auto* mine = new HomingMine(0, 0, 0, ship);
        world.add(mine);
        world.add(ship);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 30; ++i) {
            world.update(kStep);
            passiveCounts[sound ? 1 : 0].push_back(world.passive().size());
        }
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.empty(), sound) << said;
        EXPECT_EQ(mine->huntState(), 1);
        Music* beep = mine->beepSound();
        ASSERT_NE(beep, nullptr);
        // The World has retired nothing yet: the beep, silent or not, is still one Music object in
        // the passive list.
        EXPECT_TRUE(world.retired().empty());
        EXPECT_EQ(countIn<Music>(world.passive()), 1);
        mine->hit();
        EXPECT_TRUE(beep->isStopped());
        world.update(kStep);
        EXPECT_EQ(countIn<Fragment>(world.passive()), 8);
    }
    // The passive list has the same size after every step with sound on or off, so the silent beep
    // takes the same place as an audible one.
    EXPECT_EQ(passiveCounts[0], passiveCounts[1]);
}

}  // namespace
