/*
 * Converts differences between microsecond clock readings into seconds, for example 1500000 to
 * 1.5f, and measures time from programStart.
 */
#include "core/clock.h"

#include "core/platform.h"

uint64_t programStart = 0;

float secondsBetween(uint64_t from, uint64_t to) { return static_cast<float>(to - from) / 1000000.0f; }

float secondsSinceStart() { return secondsBetween(programStart, platform().nowMicroseconds()); }
