/*
 * Checks the starfield's data without drawing: where its points come from, how its spin turns and
 * wraps, and the fixed properties it reports. Points are compared against a replay of the game's
 * random generator from the same seed. Any change to how many numbers a Stars constructor takes,
 * or in what order, therefore shows up here.
 */
#include "objects/stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "world/random_numbers.h"

namespace {

constexpr double kStep = 1.0 / 128;

TEST(Stars, PointsFillTheirCubeInTheOrderTheRandomNumbersCome) {
    struct CubeCase {
        const char* name;
        double size;
        std::unique_ptr<Stars> (*make)(int count);
    };
    // A level field fills a cube of side 100 and a screen field a cube of side 200.
    const CubeCase kCases[] = {
        {"level", 100.0, [](int count) { return std::make_unique<Stars>(10.0f, 20.0f, 30.0f, count); }},
        {"screen", 200.0, [](int count) { return std::make_unique<Stars>(count); }},
    };
    constexpr int kCount = 3000;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        seedGameRandom(11);
        const auto stars = c.make(kCount);
        const std::vector<float>& points = stars->coordinates();
        ASSERT_EQ(points.size(), 3u * kCount);
        EXPECT_EQ(stars->starCount(), kCount);
        float lowest = 0.0f, highest = 0.0f;
        for (float v : points) {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, -c.size / 2);
        EXPECT_LT(highest, c.size / 2);
        // The cube is filled, not just a corner of it.
        EXPECT_LT(lowest, -c.size / 2 * 0.99);
        EXPECT_GT(highest, c.size / 2 * 0.99);
        // Star by star, x, y, z: the same generator state gives the same points.
        seedGameRandom(11);
        for (size_t i = 0; i < points.size(); ++i) {
            // Each coordinate is size * randomUnit() - size / 2. For size 100, a draw of 0.25
            // gives -25, so values lie in [-50, 50).
            ASSERT_EQ(points[i], static_cast<float>(c.size * randomUnit() - c.size / 2)) << i;
        }
        EXPECT_FALSE(stars->isSpinning());
        EXPECT_EQ(stars->pointListName(), 0u);
        EXPECT_EQ(stars->tiledListName(), 0u);
    }
}

TEST(Stars, AnEmptyStarfieldHasNoPoints) {
    Stars none(0);
    EXPECT_TRUE(none.coordinates().empty());
    // A negative count leaves the field empty, as zero does.
    Stars negative(0, 0, 0, -5);
    EXPECT_TRUE(negative.coordinates().empty());
}

TEST(Stars, ASpinOfOneDegreePerSecondTurnsAQuarterIn90SecondsAndWrapsAfter360) {
    Stars stars(10);
    stars.spin(1.0);
    // 1/128 is exact in binary, so 90 * 128 steps add up to exactly 90 seconds, and 90 degrees at
    // 1 degree per second.
    for (int i = 0; i < 90 * 128; ++i) EXPECT_EQ(stars.update(kStep), UpdateKeep);
    EXPECT_DOUBLE_EQ(stars.turnDegrees(), 90.0);
    for (int i = 0; i < 270 * 128; ++i) stars.update(kStep);
    EXPECT_DOUBLE_EQ(std::fmod(stars.turnDegrees(), 360.0), 0.0);
    // After the wrap the seconds start again from zero, so one more step leaves exactly one step's
    // worth of seconds and degrees.
    stars.update(kStep);
    EXPECT_DOUBLE_EQ(stars.spinSeconds(), kStep);
    EXPECT_DOUBLE_EQ(stars.turnDegrees(), kStep);
}

TEST(Stars, SpinRateScalesTheTurnAndSpinStartsFromNoTurn) {
    Stars stars(10);
    // With no spin rate set, an update turns nothing.
    stars.update(5.0);
    EXPECT_EQ(stars.turnDegrees(), 0.0);
    stars.spin(-0.9);
    EXPECT_EQ(stars.spinSeconds(), 0.0);
    stars.update(10.0);
    // A rate of -0.9 for 10 seconds gives -9 degrees.
    EXPECT_DOUBLE_EQ(stars.turnDegrees(), -9.0);
    EXPECT_EQ(stars.layer(), 255);
    EXPECT_EQ(stars.category, CategoryPassive);
    EXPECT_EQ(stars.position(), Vec3(0, 0, 0));
}

}  // namespace
