/*
 * Tests a bullet's lifetime, straight flight, collisions and the bonus it gives its owning ship,
 * some on a lone bullet and some inside a World stepped at 1/128 s. Bullets are built from a
 * BulletStart holding a position and a velocity, plus an owner pointer that is null for a turret
 * shot. collide() is checked both for its result (NoHit or BothHit) and for its effects on the
 * owner's bonus and on the other object. Every test that builds a YourShip sets up a FakePlatform
 * first.
 */
#include "objects/bullet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "objects/mine.h"
#include "objects/your_ship.h"
#include "tests/support/fake_platform.h"
#include "world/world.h"

namespace {

// Anything of a given category and size at a place: stands in for a homing mine.
class Target : public Object {
public:
    // Passes 0 as the second Object argument; position and radius stay fixed, and hit() only
    // counts calls so a test can see whether collide() struck the target.
    Target(int32_t category, Vec3 at, double r) : Object(category, 0), at(at), r(r) {}
    int update(double) override { return UpdateKeep; }
    Vec3 position() override { return at; }
    double radius() override { return r; }
    void hit() override { ++hits; }
    Vec3 at;
    double r;
    int hits = 0;
};

// Packs a position and an optional velocity, at rest by default, into BulletStart's field order:
// position x, y, z, then velocity x, y, z.
BulletStart at(Vec3 p, Vec3 v = Vec3(0, 0, 0)) { return BulletStart{p.x, p.y, p.z, v.x, v.y, v.z}; }

TEST(Bullet, FliesStraightAndIsDestroyedOnceOlderThanTenSeconds) {
    Bullet b(at(Vec3(1, 0, 0), Vec3(0, 2, 0)), nullptr);
    EXPECT_EQ(b.category, CategoryBullet);
    // Ships 2, mines 8 and homing mines 16.
    EXPECT_EQ(b.collidesWith, 26);
    // Twenty half-second steps give an age of 10 s, and at velocity (0, 2, 0) they move y by 20,
    // from (1, 0, 0) to (1, 20, 0).
    for (int i = 0; i < 20; ++i) ASSERT_EQ(b.update(0.5), UpdateKeep) << i;
    // Exactly 10 s is not yet too old.
    EXPECT_DOUBLE_EQ(b.ageSeconds(), 10.0);
    EXPECT_EQ(b.position(), Vec3(1, 20, 0));
    // One more millisecond pushes the age past 10 s, so update reports destruction.
    EXPECT_EQ(b.update(0.001), UpdateDestroy);
}

TEST(Bullet, AHitBulletGoesAtItsNextUpdate) {
    Bullet b(at(Vec3(0, 0, 0)), nullptr);
    b.update(1.0);
    // The hit is recorded between updates, and even a zero-length step then returns UpdateDestroy,
    // so removal happens at the next update and not inside hit().
    b.hit();
    EXPECT_EQ(b.update(0.0), UpdateDestroy);
}

TEST(Bullet, TheShipsOwnShotPassesThroughIt) {
    FakePlatform fake;
    YourShip ship;
    Bullet b(at(ship.position()), &ship);
    // The bullet sits exactly on its owner, yet collide() reports NoHit and adds no bonus.
    EXPECT_EQ(b.collide(ship), NoHit);
    EXPECT_EQ(ship.bonus(), 0);
}

TEST(Bullet, ATurretShotDestroysTheShipAndItself) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    // With no owner, 0.05 along z from the ship at the origin, close enough for one world step to
    // bring the two into contact.
    auto* bullet = new Bullet(at(Vec3(0, 0, 0.05f)), nullptr);
    world.add(ship);
    world.add(bullet);
    world.update(1.0 / 128);
    EXPECT_EQ(ship->isAlive(), 0);
    // The hit shows as an age beyond 10 s; after the next world update only the ship remains
    // active.
    EXPECT_GT(bullet->ageSeconds(), 10.0);
    world.update(1.0 / 128);
    ASSERT_EQ(world.activeObjects().size(), 1u);
    EXPECT_EQ(world.activeObjects()[0], ship);
}

TEST(Bullet, CreditsItsShipForMinesAndHomingMinesOnly) {
    FakePlatform fake;
    struct BonusCase {
        int32_t category;
        int bonus;
    };
    // Each target is 0.01 away with radius 0.06, well within reach, so every case collides: a mine
    // pays 100, a homing mine 200 and a ship nothing.
    const BonusCase kCases[] = {{CategoryMine, 100}, {CategoryHomingMine, 200}, {CategoryShip, 0}};
    for (const auto& c : kCases) {
        // A fresh owner for each case makes every bonus start from zero.
        YourShip owner;
        Target target(c.category, Vec3(0.01f, 0, 0), 0.06);
        Bullet b(at(Vec3(0, 0, 0)), &owner);
        EXPECT_EQ(b.collide(target), BothHit) << c.category;
        EXPECT_EQ(owner.bonus(), c.bonus) << c.category;
    }
}

TEST(Bullet, TwoMinesInOnePassCreditTwice) {
    FakePlatform fake;
    World world;
    auto* ship = new YourShip;
    // Moving the ship to (5, 5, 5) leaves only the two mines near the bullet.
    ship->setPosition(Vec3(5, 5, 5));
    world.add(ship);
    auto* first = new Mine(Vec3(0.03f, 0, 0), kLevelMineFuseSeconds);
    auto* second = new Mine(Vec3(-0.03f, 0, 0), kLevelMineFuseSeconds);
    world.add(first);
    // The bullet lies between the mines both in the world's list and in space, 0.03 from each; one
    // update must let it strike both, for 100 + 100 = 200.
    world.add(new Bullet(at(Vec3(0, 0, 0)), ship));
    world.add(second);
    world.update(1.0 / 128);
    EXPECT_EQ(ship->bonus(), 200);
    // Both mines were destroyed although they had not armed yet.
    EXPECT_TRUE(first->hasSpawned());
    EXPECT_TRUE(second->hasSpawned());
}

TEST(Bullet, TouchesOnlyStrictlyInsideTheSumOfRadii) {
    // The test takes 0.02 as the bullet's radius and 0.06 as the target's, and rounds the sum to
    // float as the positions are.
    const float reach = static_cast<float>(0.02 + 0.06);
    Bullet b(at(Vec3(0, 0, 0)), nullptr);
    Target atReach(CategoryMine, Vec3(reach, 0, 0), 0.06);
    // The largest float below reach: one step inside already counts as a hit, while exactly reach
    // does not.
    Target inside(CategoryMine, Vec3(std::nextafter(reach, 0.0f), 0, 0), 0.06);
    EXPECT_EQ(b.collide(atReach), NoHit);
    EXPECT_EQ(b.collide(inside), BothHit);
}

}  // namespace
