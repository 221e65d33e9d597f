// The player's settings, read directly by the sound, drawing, steering and timing code
// and kept between runs as preferences.
#pragma once

#include <cstdint>

struct Settings {
    int32_t music = 1;       // level music plays
    int32_t sound = 1;       // sound effects play
    int32_t highDetail = 0;  // gates, mines, keys and turrets use their finer models
    int32_t invert = 0;      // vertical mouse steering is reversed
    int32_t classicTiming = 0;      // the 1/30 s timer of old instead of a frame for every display refresh
    int32_t fullScreen = 0;         // the window fills the screen
    int32_t pauseWhenInactive = 1;  // a level in flight pauses when the window loses the focus
    int32_t ghosts = 1;             // the level's best run flies beside the player
};

extern Settings settings;
