// The game's clock: seconds since the program started, as the error and event lines stamp
// them, and the single-precision seconds between two readings of the monotonic clock that
// the frame step measures.
#pragma once

#include <cstdint>

// Microseconds of the monotonic clock, taken first thing at program start.
extern uint64_t programStart;

// The microseconds between two readings as a single-precision number of seconds.
float secondsBetween(uint64_t from, uint64_t to);

// Seconds since programStart.
float secondsSinceStart();
