#include "world/vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "world/random_numbers.h"

TEST(Vec3, NormalizeScalesToUnitAndReturnsLength) {
    Vec3 v(3, 0, 4);
    EXPECT_DOUBLE_EQ(v.normalize(), 5.0);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vec3 zero;
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_EQ(zero, Vec3(0, 0, 0));
}

TEST(Vec3, VectorToPointsFromThisToOther) {
    const Vec3 a(1, 2, 3), b(4, 6, 8);
    EXPECT_EQ(a.vectorTo(b), Vec3(3, 4, 5));
    EXPECT_EQ(a.vectorTo(b), -(b.vectorTo(a)));
    EXPECT_DOUBLE_EQ(Vec3(0, 0, 0).distanceTo(Vec3(3, 4, 0)), 5.0);
    EXPECT_EQ(Vec3(1, 0, 0).cross(Vec3(0, 1, 0)), Vec3(0, 0, 1));
}

TEST(Vec3, RandomUnitStaysBelowOne) {
    seedGameRandom(7);
    double largest = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double r = randomUnit();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        largest = std::max(largest, r);
    }
    EXPECT_LE(largest, 1.0 - 1.0 / 54321.0);
}

TEST(Vec3, RandomUnitTakesOneNumberOfTheGameGeneratorModulo54321) {
    // Starfields and debris are laid out from this sequence, so after the game's seeding
    // it must be the very numbers the C library's generator gives from the same seed, one
    // per call, reduced exactly so.
    constexpr long kSteps = 54321;
    for (unsigned seed : {0u, 1u, 7u, 2024u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        srandom(seed);
        std::vector<long> drawn(5000);
        for (long& n : drawn) n = random();
        seedGameRandom(seed);
        for (size_t i = 0; i < drawn.size(); ++i) {
            const double r = randomUnit();
            ASSERT_EQ(r, double(drawn[i] % kSteps) / double(kSteps)) << "draw " << i;
            // A whole number of 1/54321 steps, below 1.
            ASSERT_EQ(r, double(std::lround(r * double(kSteps))) / double(kSteps)) << "draw " << i;
            ASSERT_GE(r, 0.0) << "draw " << i;
            ASSERT_LT(r, 1.0) << "draw " << i;
        }
    }
}
