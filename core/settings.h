// The player's four on/off settings, read directly by the sound, drawing and steering
// code and kept between runs as preferences.
#pragma once

#include <cstdint>

struct Settings {
    int32_t music = 1;       // level music plays
    int32_t sound = 1;       // sound effects play
    int32_t highDetail = 0;  // gates, mines, keys and turrets use their finer models
    int32_t invert = 0;      // vertical mouse steering is reversed
};

extern Settings settings;
