#include "world/random_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "world/vec3.h"

namespace {

std::vector<int32_t> draws(RandomGenerator& g, int count) {
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(g.next());
    return out;
}

TEST(RandomNumbers, AGeneratorGivesTheLibrarysSequenceForItsSeedAndStartsAgainWhenSeededAgain) {
    for (uint32_t seed : {1u, 42u, 0x80000000u}) {
        SCOPED_TRACE(seed);
        srandom(seed);
        std::vector<int32_t> expected;
        for (int i = 0; i < 1000; ++i) expected.push_back(int32_t(random()));
        RandomGenerator g(seed);
        EXPECT_EQ(draws(g, 1000), expected);
        g.seed(seed);
        EXPECT_EQ(draws(g, 1000), expected);
    }
}

TEST(RandomNumbers, NoOtherUseOfTheLibrarysGeneratorChangesTheGamesNumbers) {
    RandomGenerator reference(99);
    const std::vector<int32_t> expected = draws(reference, 50);
    seedGameRandom(99);
    std::vector<int32_t> got;
    for (int i = 0; i < 50; ++i) {
        // Another thread (the synthesiser's loader, for one) drawing in between.
        srandom(unsigned(i));
        (void)random();
        (void)rand();
        got.push_back(gameRandom().next());
    }
    EXPECT_EQ(got, expected);
}

TEST(RandomNumbers, TheDrawingsNumbersAndTheGamesAreApart) {
    RandomGenerator reference(7);
    const std::vector<int32_t> expected = draws(reference, 20);
    seedGameRandom(7);
    seedDrawingRandom(7);
    std::vector<int32_t> got;
    for (int i = 0; i < 20; ++i) {
        // However many frames are drawn between two of the game's draws.
        for (int k = 0; k < i; ++k) (void)drawingRandomUnit();
        got.push_back(gameRandom().next());
    }
    EXPECT_EQ(got, expected);

    // And the drawing's own are the library's sequence too, reduced as randomUnit is.
    seedDrawingRandom(5);
    srandom(5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(drawingRandomUnit(), double(random() % 54321) / 54321.0) << i;
}

TEST(RandomNumbers, AnInstalledGeneratorTakesOverUntilTheGamesOwnIsPutBack) {
    seedGameRandom(3);
    const int32_t first = gameRandom().next();

    RandomGenerator replay(11);
    RandomGenerator* replaced = installGameRandom(&replay);
    RandomGenerator expected(11);
    EXPECT_EQ(&gameRandom(), &replay);
    EXPECT_EQ(randomUnit(), double(expected.next() % 54321) / 54321.0);
    seedGameRandom(11);
    EXPECT_EQ(gameRandom().next(), RandomGenerator(11).next());

    // Putting the game's own back continues its sequence where it stood.
    EXPECT_EQ(installGameRandom(replaced), &replay);
    RandomGenerator own(3);
    EXPECT_EQ(own.next(), first);
    EXPECT_EQ(gameRandom().next(), own.next());

    // Null stands for the game's own.
    installGameRandom(&replay);
    installGameRandom(nullptr);
    EXPECT_EQ(gameRandom().next(), own.next());
}

}  // namespace
