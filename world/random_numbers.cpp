/*
 * Keeps two reentrant C-library random streams: one for play, which callers may swap for their own
 * generator, and a separate one for drawing.
 */
#include "world/random_numbers.h"

namespace {

constexpr long kUnitSteps = 54321;

RandomGenerator gameOwn;
RandomGenerator* gameInstalled = &gameOwn;
RandomGenerator drawingOwn;

}  // namespace

RandomGenerator::RandomGenerator(uint32_t s) { seed(s); }

void RandomGenerator::seed(uint32_t s) {
    // The C library reads its bookkeeping before it fills it in: it must start empty.
    data = random_data{};
    initstate_r(s, state, sizeof state, &data);
}

int32_t RandomGenerator::next() {
    int32_t result = 0;
    random_r(&data, &result);
    return result;
}

RandomGenerator& gameRandom() { return *gameInstalled; }

RandomGenerator* installGameRandom(RandomGenerator* generator) {
    RandomGenerator* replaced = gameInstalled;
    // Null puts back the built-in generator. The one replaced is returned so the caller can
    // reinstall it later.
    gameInstalled = generator != nullptr ? generator : &gameOwn;
    return replaced;
}

void seedGameRandom(uint32_t s) { gameRandom().seed(s); }

RandomGenerator& drawingRandom() { return drawingOwn; }

void seedDrawingRandom(uint32_t s) { drawingOwn.seed(s); }

double drawingRandomUnit() {
    // The remainder after dividing by 54321 gives a value in [0, 1) in steps of 1/54321. For
    // example, next() returning 100000 leaves 45679, about 0.841.
    return static_cast<double>(drawingOwn.next() % kUnitSteps) / static_cast<double>(kUnitSteps);
}
