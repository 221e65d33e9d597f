// The player's settings, read directly by the sound, drawing, steering and timing code
// and kept between runs as preferences.
#pragma once

#include <cstdint>

#include "core/bindings.h"

struct Settings {
    int32_t music = 1;       // level music plays
    int32_t sound = 1;       // sound effects play
    int32_t highDetail = 0;  // gates, mines, keys and turrets use their finer models
    int32_t invert = 0;      // vertical mouse steering is reversed
    int32_t classicTiming = 0;      // the 1/30 s timer of old instead of a frame for every display refresh
    int32_t fullScreen = 0;         // the window fills the screen
    int32_t pauseWhenInactive = 1;  // a level in flight pauses when the window loses the focus
    int32_t ghosts = 1;             // the level's best run flies beside the player

    // The settings window's levels and rates, each a whole number within its range below.
    int32_t musicVolume = 100;       // percent of the music's full loudness
    int32_t effectsVolume = 100;     // percent of the effects' full loudness
    int32_t mouseSensitivity = 100;  // percent of the classic 1/6 degree for every pixel
    int32_t stickDeadZone = 15;      // percent of a full push that a stick may rest off centre
    int32_t stickTurnRate = 90;      // degrees per second at a stick's full push
    KeyBindings keys;                // the key of every action
};

// The values the settings window offers and the preferences accept.
struct SettingRange {
    int32_t lowest;
    int32_t highest;
};
constexpr SettingRange kVolumeRange{0, 100};
constexpr SettingRange kMouseSensitivityRange{25, 400};
constexpr SettingRange kStickDeadZoneRange{0, 50};
constexpr SettingRange kStickTurnRateRange{30, 360};

extern Settings settings;
