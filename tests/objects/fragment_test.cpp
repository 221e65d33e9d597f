/*
 * Checks a lone Fragment's fade, lifetime, spin and drift, its place in a World's passive list,
 * and how spawnDebris queues pieces on a spawner from the game's seeded random numbers. The
 * constructor takes position x, y, z, velocity x, y, z and two starting spin angles, as the drift
 * and spin tests show.
 */
#include "objects/fragment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/random_numbers.h"
#include "world/world.h"

namespace {

// A stand-in spawner: debris only needs somewhere to queue its pieces.
class Spawner : public Object {
public:
    Spawner() : Object(CategoryPassive, 0) {}
    int update(double) override { return UpdateKeep; }
};

TEST(Fragment, FadesFromWhiteToBlackInThreeSeconds) {
    struct FadeCase {
        double age;
        float brightness;
    };
    // Brightness falls linearly from 1 at age 0 to 0 at 3 s, and stays at 0 after that.
    const FadeCase kCases[] = {{0.0, 1.0f}, {1.5, 0.5f}, {3.0, 0.0f}, {3.5, 0.0f}};
    for (const auto& c : kCases) {
        Fragment f(0, 0, 0, 0, 0, 0, 0, 0);
        f.update(c.age);
        EXPECT_NEAR(f.brightness(), c.brightness, 1e-6) << "age " << c.age;
    }
}

TEST(Fragment, IsDestroyedAtTheFirstUpdateOfFourSecondsOrMore) {
    Fragment f(0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(f.update(1.0), UpdateKeep);
    EXPECT_EQ(f.update(1.0), UpdateKeep);
    EXPECT_EQ(f.update(1.0), UpdateKeep);
    // Ages of 1, 2, 3 and 3.5 s are all kept.
    EXPECT_EQ(f.update(0.5), UpdateKeep);
    // An age of exactly 4.0 already removes it.
    EXPECT_EQ(f.update(0.5), UpdateDestroy);
}

TEST(Fragment, SpinsOneDegreePerUpdateWhateverTheStep) {
    Fragment f(0, 0, 0, 0, 0, 0, 10.0f, 20.0f);
    // Half the steps have zero length, yet after 100 updates X has gained 100 degrees (10 to 110)
    // and Y lost 100 (20 to -80), so the spin counts updates, not time.
    for (int i = 0; i < 100; ++i) f.update(i % 2 == 0 ? 0.0 : 0.001);
    EXPECT_FLOAT_EQ(f.spinAngleX(), 110.0f);
    EXPECT_FLOAT_EQ(f.spinAngleY(), -80.0f);
}

TEST(Fragment, DriftsAtItsVelocity) {
    Fragment f(1, 2, 3, 0.5f, -0.25f, 2.0f, 0, 0);
    f.update(2.0);
    // Position plus velocity times 2 s gives (1 + 1, 2 - 0.5, 3 + 4).
    EXPECT_EQ(f.position(), Vec3(2.0f, 1.5f, 7.0f));
}

TEST(Fragment, LivesInThePassiveListSoItIsNeverTestedNorOnTheRadar) {
    World world;
    world.add(new Fragment(0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(world.activeObjects().empty());
    EXPECT_EQ(world.passive().size(), 1u);
}

TEST(SpawnDebris, DrawsFiveRandomsPerPieceInOrderAndAddsTheDrift) {
    const unsigned kSeed = 4711;
    seedGameRandom(kSeed);
    std::vector<double> r;
    // Reseeding with the same value replays these fifteen draws, five for each of the three
    // pieces.
    for (int i = 0; i < 15; ++i) r.push_back(randomUnit());

    seedGameRandom(kSeed);
    Spawner spawner;
    const Vec3 drift(0.0f, 0.0f, 1.0f);
    spawnDebris(spawner, Vec3(1, 2, 3), drift, 3);
    ASSERT_EQ(spawner.spawnQueue.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* f = dynamic_cast<Fragment*>(spawner.spawnQueue[i].get());
        ASSERT_NE(f, nullptr);
        // Piece i used draws 5i to 5i + 4: the first three set its velocity and the last two its
        // spin angles.
        const double* k = &r[5 * i];
        EXPECT_FLOAT_EQ(f->spinAngleX(), static_cast<float>(360 * k[3]));
        EXPECT_FLOAT_EQ(f->spinAngleY(), static_cast<float>(360 * k[4]));
        EXPECT_EQ(f->position(), Vec3(1, 2, 3));
        // One second of flight shows the velocity.
        f->update(1.0);
        const Vec3 p = f->position();
        // Each velocity component is 0.1 k - 0.05, so it ranges from -0.05 to 0.05, and the drift
        // is added on top, here 1 along z.
        EXPECT_NEAR(p.x - 1.0, 0.1 * k[0] - 0.05, 1e-6);
        EXPECT_NEAR(p.y - 2.0, 0.1 * k[1] - 0.05, 1e-6);
        EXPECT_NEAR(p.z - 3.0, 0.1 * k[2] - 0.05 + 1.0, 1e-6);
    }
}

TEST(SpawnDebris, ZeroPiecesSpawnNothing) {
    Spawner spawner;
    spawnDebris(spawner, Vec3(0, 0, 0), Vec3(0, 0, 0), 0);
    // With a count of zero the spawner's queue stays empty.
    EXPECT_FALSE(spawner.hasSpawned());
}

}  // namespace
