// The game's random numbers. Everything a level builds or spawns (its starfields, the
// debris of an explosion) draws from a generator of the game's own, seeded at every level
// start, so a recorded flight builds the very same again; what only drawing uses (a
// turret's flickering spokes) draws from a second one, so the number of frames drawn
// changes nothing in a flight. No other part of the program, and no other thread, shares
// either of them.
#pragma once

#include <stdlib.h>

#include <cstdint>

// From a seed, exactly the numbers the C library's random() gives after srandom() of the
// same seed, from a state of its own.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1);
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    void seed(uint32_t seed);
    // The next number, from 0 to 2^31 - 1.
    int32_t next();

private:
    // The size of random()'s own state, which is what makes the sequences the same.
    char state[128] = {};
    random_data data{};
};

// The generator of the game's course: the game's own, unless another is installed.
RandomGenerator& gameRandom();
// Installs another generator for the game's course (null puts the game's own back) and
// returns the one it replaces: a replay flies on a generator of its own and then puts
// the live game's back as it was.
RandomGenerator* installGameRandom(RandomGenerator* generator);
void seedGameRandom(uint32_t seed);

// The generator of what drawing alone uses.
RandomGenerator& drawingRandom();
void seedDrawingRandom(uint32_t seed);
// A number in [0, 1) from the drawing's generator, in steps of 1/54321 like randomUnit.
double drawingRandomUnit();
