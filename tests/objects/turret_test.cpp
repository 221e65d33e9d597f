/*
 * Runs turrets step by step without drawing and checks what they spawn: bullets for shooters,
 * homing mines for launchers, and the sounds that go with each. TurretRun steps a turret by 1/128
 * of a second, takes ownership of every spawned object and records the step it appeared in, so
 * gaps between shots can be counted in steps. As these tests use them, the constructor arguments
 * after the ship are a shooter flag, the radius, the interval between shots, the power and the
 * wake range. The goal tests also follow the course as it passes from turret to mine and back,
 * then on to the next object.
 */
#include "objects/turret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "objects/bullet.h"
#include "objects/homing_mine.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "tests/support/sounds.h"

namespace {

constexpr double kStep = 1.0 / 128;

// Steps a turret as the World would and keeps what it spawns, with the step it came in.
struct TurretRun {
    struct Spawned {
        int step;
        std::unique_ptr<Object> object;
    };

    explicit TurretRun(Turret& t) : turret(t) {}

    // Every update must return UpdateKeep. A failing ASSERT here ends only this helper, not the
    // calling test.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(turret.update(kStep), UpdateKeep);
            // The count rises before spawns are collected, so objects from the first update are
            // recorded at step 1; takeSpawned is drained until it returns null.
            ++step;
            while (Object* o = turret.takeSpawned()) spawned.push_back({step, std::unique_ptr<Object>(o)});
        }
    }
    template <typename T>
    std::vector<T*> all() const {
        std::vector<T*> found;
        for (const auto& s : spawned) {
            // dynamic_cast picks out only objects of the requested type.
            if (auto* t = dynamic_cast<T*>(s.object.get())) found.push_back(t);
        }
        return found;
    }
    int sounds(const SoundCue& cue) const {
        int n = 0;
        for (const auto& s : spawned) n += isSoundOf(s.object.get(), cue) ? 1 : 0;
        return n;
    }
    template <typename T>
    std::vector<int> stepsOf() const {
        std::vector<int> found;
        for (const auto& s : spawned) {
            if (dynamic_cast<T*>(s.object.get()) != nullptr) found.push_back(s.step);
        }
        return found;
    }

    Turret& turret;
    int step = 0;
    std::vector<Spawned> spawned;
};

TEST(Turret, AShooterFiresOnlyOnceTheShipIsInsideItsWakeRange) {
    struct RangeCase {
        Vec3 ship;
        bool fires;
    };
    // (20, 0, 0) lies beyond the range of 10, (0, 0, 10) exactly on it and (0, 9.9, 0) inside it;
    // the test expects a ship exactly at the range not to wake the turret.
    const RangeCase kCases[] = {{{20, 0, 0}, false}, {{0, 0, 10}, false}, {{0, 9.9f, 0}, true}};
    for (const auto& c : kCases) {
        FakePlatform fake;
        Probe ship(CategoryShip, c.ship, 0.1);
        Turret turret(0, 0, 0, &ship, 1, 0.25, 0.5, 5.0, 10.0);
        TurretRun run(turret);
        run.steps(10 * 128);
        EXPECT_EQ(run.all<Bullet>().empty(), !c.fires) << c.ship.x << " " << c.ship.y << " " << c.ship.z;
        // wakeState is 1 when the turret is awake and 2 when it is dormant.
        EXPECT_EQ(turret.wakeState(), c.fires ? 1 : 2);
    }
}

TEST(Turret, AShooterFiresAtTheShipStrictlyMoreThanAnIntervalApart) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(4, 6, 2), 0.1);
    Turret turret(1, 2, 2, &ship, 1, 0.25, 0.5, 5.0, 10.0);
    TurretRun run(turret);
    run.steps(4 * 128);
    const std::vector<int> shots = run.stepsOf<Bullet>();
    ASSERT_GE(shots.size(), 6u);
    // The first step at which more than half a second has passed since the last shot.
    const int spacing = static_cast<int>(std::floor(0.5 / kStep)) + 1;
    // The first shot also waits 65 steps, so the time since the last shot counts from
    // construction. In 512 steps shots come at 65, 130 and so on up to 455, seven in all.
    EXPECT_EQ(shots[0], spacing);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], spacing) << i;
    // Each bullet comes with exactly one shot sound.
    EXPECT_EQ(run.sounds(TurretShotSound), static_cast<int>(shots.size()));
    for (Bullet* bullet : run.all<Bullet>()) {
        EXPECT_EQ(bullet->shooter(), nullptr);
        EXPECT_EQ(bullet->position(), Vec3(1, 2, 2));
        // Power 5 along the unit vector (0.6, 0.8, 0) towards the ship.
        EXPECT_NEAR(bullet->currentVelocity().x, 3.0f, 1e-5);
        EXPECT_NEAR(bullet->currentVelocity().y, 4.0f, 1e-5);
        EXPECT_NEAR(bullet->currentVelocity().z, 0.0f, 1e-5);
    }
    EXPECT_TRUE(run.all<HomingMine>().empty());
}

TEST(Turret, AShooterThatWakesLateFiresInTheStepItWakes) {
    FakePlatform fake;
    Probe ship(CategoryShip, Vec3(0, 0, 30), 0.1);
    Turret turret(0, 0, 0, &ship, 1, 0.25, 0.5, 5.0, 10.0);
    TurretRun run(turret);
    run.steps(2 * 128);
    EXPECT_TRUE(run.spawned.empty());
    EXPECT_EQ(turret.wakeState(), 2);
    // Two seconds have passed since its (never made) last shot: it fires at once.
    ship.at = Vec3(0, 0, 9);
    run.steps(1);
    EXPECT_EQ(turret.wakeState(), 1);
    // Step 257: the turret wakes and fires in the same update.
    EXPECT_EQ(run.stepsOf<Bullet>(), std::vector<int>{2 * 128 + 1});
    // Then it keeps its interval, and stays awake when the ship leaves its range.
    ship.at = Vec3(0, 0, 30);
    run.steps(65);
    // Sixty-five steps later, at step 322, the next shot comes on time even though the ship is out
    // of range again.
    EXPECT_EQ(run.stepsOf<Bullet>(), (std::vector<int>{2 * 128 + 1, 2 * 128 + 1 + 65}));
    EXPECT_EQ(turret.wakeState(), 1);
    // Out of range it still aims at the ship: straight along +z.
    ASSERT_EQ(run.all<Bullet>().size(), 2u);
    EXPECT_NEAR(run.all<Bullet>()[1]->currentVelocity().z, 5.0f, 1e-5);
}

TEST(Turret, ALauncherLaunchesOneAwakeMinePerWholeOrPartPowerLeft) {
    struct PowerCase {
        double power;
        size_t launches;
    };
    // Power counts mines, and a fractional remainder launches one more: 2.5 gives 3, while zero or
    // negative power gives none.
    const PowerCase kCases[] = {{3.0, 3}, {2.5, 3}, {1.0, 1}, {0.0, 0}, {-1.0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.power);
        FakePlatform fake;
        Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
        Turret turret(0, 0, 0, &ship, 0, 0.25, 0.5, c.power, 10.0);
        TurretRun run(turret);
        // Five seconds leave room for three launches more than half a second apart.
        run.steps(5 * 128);
        const auto mines = run.all<HomingMine>();
        EXPECT_EQ(mines.size(), c.launches);
        EXPECT_EQ(run.sounds(TurretLaunchSound), static_cast<int>(c.launches));
        for (HomingMine* mine : mines) {
            // Each mine leaves awake, its beep waiting to be spawned.
            EXPECT_EQ(soundsOf(mine->spawnQueue, HomingBeep), 1);
            EXPECT_EQ(mine->huntState(), 1);
            EXPECT_EQ(mine->isCurrent, 0);
            EXPECT_EQ(mine->position(), Vec3(0, 0, 0));
        }
        const auto steps = run.stepsOf<HomingMine>();
        // Consecutive launches are further apart than the 0.5-second interval.
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_GT((steps[i] - steps[i - 1]) * kStep, 0.5);
        EXPECT_LE(turret.powerLeft(), 0.0);
        EXPECT_TRUE(run.all<Bullet>().empty());
    }
}

TEST(Turret, AGoalLauncherHandsTheCourseToEachMineThenPassesItOn) {
    FakePlatform fake;
    // The ship is far away: a goal turret launches even while dormant.
    Probe ship(CategoryShip, Vec3(100, 0, 0), 0.1);
    Probe following(CategoryWayGate, Vec3(0, 0, 50), 1.0);
    // Built as a shooter: becoming a goal makes it a launcher.
    Turret turret(0, 0, 0, &ship, 1, 0.25, 0.5, 2.0, 10.0);
    // Giving the turret a next object and activating it makes it the course goal.
    turret.setNext(&following);
    turret.activate();
    EXPECT_EQ(turret.isShooter(), 0);
    TurretRun run(turret);

    // The first update launches at once, even though the ship, 100 away, is beyond the wake range
    // of 10.
    run.steps(1);
    auto mines = run.all<HomingMine>();
    ASSERT_EQ(mines.size(), 1u);
    // The mine takes the course and points back to the turret, which stops being current.
    EXPECT_EQ(mines[0]->isCurrent, 1);
    EXPECT_EQ(mines[0]->next, &turret);
    EXPECT_EQ(turret.isCurrent, 0);
    EXPECT_EQ(turret.wakeState(), 2);

    // While its mine holds the course it launches nothing, however long that takes.
    run.steps(3 * 128);
    EXPECT_EQ(run.all<HomingMine>().size(), 1u);

    // Hitting the mine hands the course straight back to the turret, before any further step.
    mines[0]->hit();
    EXPECT_EQ(turret.isCurrent, 1);
    run.steps(1);
    mines = run.all<HomingMine>();
    ASSERT_EQ(mines.size(), 2u);
    EXPECT_EQ(mines[1]->isCurrent, 1);
    EXPECT_EQ(mines[1]->next, &turret);
    // Power 2 is not spent until the second mine, so the following object has not been activated
    // yet.
    EXPECT_EQ(following.activations, 0);

    // With both mines gone, the next update finds no power left and activates the following object
    // once.
    mines[1]->hit();
    run.steps(1);
    EXPECT_EQ(following.activations, 1);
    EXPECT_EQ(turret.isCourseGoal(), 0);
    EXPECT_EQ(turret.isCurrent, 0);
    // Once it is no longer the goal, it launches nothing more and never activates the following
    // object again.
    run.steps(3 * 128);
    EXPECT_EQ(run.all<HomingMine>().size(), 2u);
    EXPECT_EQ(following.activations, 1);
}

TEST(Turret, AGoalWithNoMinesPassesTheCourseOnInItsFirstUpdate) {
    for (double power : {0.0, -2.0}) {
        SCOPED_TRACE(power);
        FakePlatform fake;
        Probe ship(CategoryShip, Vec3(100, 0, 0), 0.1);
        Probe following(CategoryWayGate, Vec3(0, 0, 50), 1.0);
        // Shooter flag 0 with power zero or below makes a goal with no mine to launch.
        Turret turret(0, 0, 0, &ship, 0, 0.25, 0.5, power, 10.0);
        turret.setNext(&following);
        turret.activate();
        TurretRun run(turret);
        run.steps(1);
        EXPECT_EQ(following.activations, 1);
        EXPECT_EQ(turret.isCourseGoal(), 0);
        EXPECT_TRUE(run.spawned.empty());
    }
}

TEST(Turret, TakesNoPartInContactTests) {
    Probe ship(CategoryShip, Vec3(0, 0, 0), 0.1);
    Turret turret(0, 0, 0, &ship, 1, 0.25, 0.5, 5.0, 10.0);
    EXPECT_EQ(turret.category, CategoryPassive);
    EXPECT_EQ(turret.collidesWith, 0);
    // A collidesWith of 0 and NoHit from collide keep turrets out of contact, while radius() still
    // returns the constructor's 0.25.
    EXPECT_EQ(turret.collide(ship), NoHit);
    EXPECT_DOUBLE_EQ(turret.radius(), 0.25);
}

}  // namespace
