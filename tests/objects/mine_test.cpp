/*
 * Checks the static mine's rules: when it arms, how close a body must be to touch it, what its
 * explosions spawn, its fuse as a dropped mine, and how it behaves as a goal in a course linked by
 * setNext and activate. Tests run a mine alone or inside a World, and read its arm state (2
 * unarmed, 1 armed), its spawn queue and the World's lists. The helpers count objects of one type
 * or find one object by address, which is how removal from the World is checked.
 */
#include "objects/mine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/bullet.h"
#include "objects/fragment.h"
#include "objects/your_ship.h"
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

bool contains(const ObjectView& list, const Object* o) {
    for (Object* p : list) {
        if (p == o) return true;
    }
    return false;
}

TEST(Mine, ArmsOnceOlderThanTwoSeconds) {
    FakePlatform fake;
    YourShip ship;
    Mine mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    EXPECT_EQ(mine.collidesWith, CategoryShip);
    // A new mine is unarmed, so even a touching ship gets NoHit.
    EXPECT_EQ(mine.armState(), 2);
    EXPECT_EQ(mine.collide(ship), NoHit);
    // At exactly 2.0 seconds it stays unarmed; 0.01 more makes it older than two seconds, and then
    // it is armed.
    mine.update(2.0);
    EXPECT_EQ(mine.armState(), 2);
    EXPECT_EQ(mine.collide(ship), NoHit);
    mine.update(0.01);
    EXPECT_EQ(mine.armState(), 1);
    EXPECT_EQ(mine.collide(ship), BothHit);
}

TEST(Mine, AnArmedMineTouchesOnlyStrictlyInsideTheSumOfRadiiInSinglePrecision) {
    FakePlatform fake;
    // The ship's radius and two others: at exactly the float sum of radii there is no
    // contact, one float step closer both are hit.
    const double kRadii[] = {0.1, 0.02, 0.4};
    for (double r : kRadii) {
        // The reach is 0.06 plus the probe's radius, rounded to float; std::nextafter gives the
        // next float towards zero, one step inside it.
        const float reach = static_cast<float>(0.06 + r);
        Mine mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
        mine.update(2.01);
        ASSERT_EQ(mine.armState(), 1);
        Probe atReach(CategoryShip, Vec3(0, 0, reach), r);
        Probe inside(CategoryShip, Vec3(0, 0, std::nextafter(reach, 0.0f)), r);
        EXPECT_EQ(mine.collide(atReach), NoHit) << r;
        EXPECT_EQ(mine.collide(inside), BothHit) << r;
    }
}

TEST(Mine, TheShipFliesThroughAnUnarmedMineUnharmedButNotAnArmedOne) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    auto* mine = new Mine(Vec3(0, 0, 0.1f), kLevelMineFuseSeconds);
    world.add(ship);
    world.add(mine);
    // 256 steps of 1/128 s are exactly 2 seconds, which is not older than two, so the ship is
    // untouched; the 257th step arms the mine and the touching ship dies.
    for (int i = 0; i < 256; ++i) world.update(kStep);
    EXPECT_EQ(ship->isAlive(), 1);
    world.update(kStep);
    EXPECT_EQ(ship->isAlive(), 0);
    // The mine leaves the World one update after the contact.
    world.update(kStep);
    EXPECT_FALSE(contains(world.activeObjects(), mine));
}

TEST(Mine, AShotMineExplodesTwiceOneStepApart) {
    FakePlatform fake;
    World world;
    auto* mine = new Mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    world.add(mine);
    // A bullet 0.03 from the mine hits it in the first update.
    world.add(new Bullet(BulletStart{0.03f, 0, 0, 0, 0, 0}, nullptr));
    world.update(kStep);
    // The first explosion waits in the mine's queue; the mine is still there.
    EXPECT_EQ(soundsOf(mine->spawnQueue, MineExplodedSound), 1);
    // Nine queued objects: the explosion sound and eight fragments.
    EXPECT_EQ(mine->spawnQueue.size(), 9u);
    EXPECT_TRUE(contains(world.activeObjects(), mine));
    // On the next update the mine explodes again as it leaves, giving two sounds and 16 fragments
    // in all.
    world.update(kStep);
    EXPECT_FALSE(contains(world.activeObjects(), mine));
    EXPECT_EQ(countIn<Fragment>(world.passive()), 16);
    EXPECT_EQ(countIn<Music>(world.passive()), 2);
    EXPECT_EQ(soundsOf(world.passive(), MineExplodedSound), 2);
}

TEST(Mine, ALevelMineDoesNotTimeOut) {
    FakePlatform fake;
    Mine mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    // Even 86000 seconds in one update keeps a level mine in play and spawns nothing.
    EXPECT_EQ(mine.update(86000.0), UpdateKeep);
    EXPECT_FALSE(mine.hasSpawned());
}

TEST(Mine, ADroppedMineExplodesByItselfThirtySecondsLater) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    world.add(ship);
    ship->dropMine();
    ship->setPosition(Vec3(100, 0, 0));
    // Moving the ship 100 units away keeps it clear of the mine once the mine arms.
    world.update(0.5);
    ASSERT_EQ(world.activeObjects().size(), 2u);
    Object* mine = world.activeObjects()[1];
    // Added during the first step, the mine is first updated in the second.
    for (int i = 0; i < 60; ++i) world.update(0.5);
    // After 60 of its own updates, 30 seconds, the mine is still there; the next update takes it
    // past thirty and it explodes by itself, with one sound and eight fragments.
    EXPECT_TRUE(contains(world.activeObjects(), mine));
    EXPECT_EQ(soundsOf(world.passive(), MineExplodedSound), 0);
    world.update(0.5);
    EXPECT_FALSE(contains(world.activeObjects(), mine));
    EXPECT_EQ(soundsOf(world.passive(), MineExplodedSound), 1);
    EXPECT_EQ(countIn<Fragment>(world.passive()), 8);
}

TEST(Mine, AWaitingGoalNeitherArmsNorDies) {
    FakePlatform fake;
    World world;
    Mine later(Vec3(5, 0, 0), kLevelMineFuseSeconds);
    auto* goal = new Mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    // Linked by setNext but never activated, the goal waits in the course: four seconds do not arm
    // it, and a hit neither spawns anything nor unlinks it.
    goal->setNext(&later);
    world.add(goal);
    for (int i = 0; i < 4; ++i) world.update(1.0);
    EXPECT_EQ(goal->armState(), 2);
    goal->hit();
    EXPECT_FALSE(goal->hasSpawned());
    EXPECT_EQ(goal->next, &later);

    // A shot at it is spent, and the mine stays.
    auto* bullet = new Bullet(BulletStart{0.03f, 0, 0, 0, 0, 0}, nullptr);
    world.add(bullet);
    world.update(kStep);
    // The bullet's age jumps past ten seconds on meeting the waiting goal, and one update later
    // only the goal remains.
    EXPECT_GT(bullet->ageSeconds(), 10.0);
    world.update(kStep);
    ASSERT_EQ(world.activeObjects().size(), 1u);
    EXPECT_EQ(world.activeObjects()[0], goal);
    // The shot does not make the following goal current.
    EXPECT_EQ(later.isCurrent, 0);

    // The ship flies right through it.
    auto* ship = new YourShip;
    world.add(ship);
    for (int i = 0; i < 4; ++i) world.update(kStep);
    EXPECT_EQ(ship->isAlive(), 1);
    EXPECT_FALSE(goal->hasSpawned());
    EXPECT_EQ(goal->next, &later);
    EXPECT_EQ(world.activeObjects().size(), 2u);
}

TEST(Mine, TheCurrentGoalHandsTheCourseOnWhenHit) {
    FakePlatform fake;
    Mine later(Vec3(5, 0, 0), kLevelMineFuseSeconds);
    Mine goal(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    goal.setNext(&later);
    later.setNext(&goal);  // later is itself a goal waiting in the course
    // Activating makes the goal current and arms it at once, without the two-second wait.
    goal.activate();
    EXPECT_EQ(goal.armState(), 1);
    // Hitting the current goal unlinks it, makes the next goal current and armed, and queues the
    // nine-object explosion; the next update removes it.
    goal.hit();
    EXPECT_EQ(goal.isCurrent, 0);
    EXPECT_EQ(goal.next, nullptr);
    EXPECT_EQ(later.isCurrent, 1);
    EXPECT_EQ(later.armState(), 1);
    EXPECT_EQ(goal.spawnQueue.size(), 9u);
    EXPECT_EQ(goal.update(kStep), UpdateDestroy);
}

TEST(Mine, TheCurrentGoalPastItsFuseWaitsToBeHit) {
    FakePlatform fake;
    Mine later(Vec3(5, 0, 0), kLevelMineFuseSeconds);
    // The fuse is one second, yet the current goal neither times out nor spawns after five
    // seconds.
    Mine goal(Vec3(0, 0, 0), 1.0);
    goal.setNext(&later);
    goal.activate();
    EXPECT_EQ(goal.update(5.0), UpdateKeep);
    EXPECT_FALSE(goal.hasSpawned());
}

TEST(Mine, TheLastGoalTouchingTheShipFinishesTheLevel) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    auto* goal = new Mine(Vec3(0, 0, 0.05f), kLevelMineFuseSeconds);
    // With the ship as next this is the last goal; touching it leaves the ship alive, makes the
    // ship current and sets the goal exploding.
    goal->setNext(ship);
    goal->activate();
    world.add(goal);
    world.add(ship);
    world.update(kStep);
    EXPECT_EQ(ship->isAlive(), 1);
    EXPECT_EQ(ship->isCurrent, 1);
    EXPECT_TRUE(goal->hasSpawned());
}

}  // namespace
