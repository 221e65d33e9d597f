// How the player's mouse, sticks and keys map onto the ship and the radar: a mouse motion
// turns the ship like a trackball, a stick turns it at a rate, the arrows and the wheel
// zoom the radar.
#pragma once

#include <cstdint>

#include "core/game_context.h"
#include "core/stick.h"

// At the usual sensitivity (100 %), six pixels of mouse motion turn the ship by one degree.
constexpr float kPixelsPerDegree = 6.0f;
constexpr int kMinRadarRange = 2;
constexpr int kMaxRadarRange = 512;

// The two turns a mouse motion asks for, in degrees: pitch about the ship's x axis,
// then yaw about its y axis.
struct SteeringTurn {
    float pitch = 0.0f;
    float yaw = 0.0f;
};

// With shift held only the larger motion counts (a tie keeps the vertical one); invert
// reverses the vertical steering. sensitivity is the percentage of 1/6 degree a pixel
// turns.
SteeringTurn steeringTurn(float dx, float dy, bool shift, bool invert, int32_t sensitivity = 100);

// The radar range one step wider or narrower, kept within 2 ... 512.
int widerRadarRange(int range);
int narrowerRadarRange(int range);

// The middle of the game area (halves truncated toward zero), where the hidden cursor
// is kept while a level is flown.
struct CursorPoint {
    int x = 0;
    int y = 0;
};
CursorPoint areaCentre(ContentRect bounds);

// Moves the cursor to the middle of the game area. Only when that move comes back as a
// motion of its own is the next motion dropped (skipNextMotion): otherwise it is the
// player's, and it steers.
void centreCursor(ContentRect bounds);

// Takes a mouse motion into the turn the next tick makes and puts the cursor back in the
// middle of the game area, so the mouse never runs into the edge of the screen.
void steer(GameContext& context, float dx, float dy, ContentRect bounds);

// Adds what the sticks ask for over the time since the last tick (from lastTick to now,
// in microseconds of the monotonic clock) to the turn the next tick makes, while a level
// is flown: pitch and yaw by the mouse's rules (Shift, Invert Steering), roll as it is.
// The rate and dead zone are the player's settings.
void steerByStick(GameContext& context, const PadSticks& sticks, uint64_t now);

// Turns the ship by the pending turn, pitch, then yaw, then roll, while a level is flown,
// and empties it. The frame step does this first thing in every tick.
void applyPendingTurn(GameContext& context);

// What the player's buttons and keys ask of the ship and the radar, whichever device
// asked: a shot, a mine, the next radar view, the radar range doubled or halved. A
// recorded flight keeps each one here, as it is applied.
void playerFires(GameContext& context);
void playerDropsMine(GameContext& context);
void nextRadarView(GameContext& context);
void widenRadar(GameContext& context);
void narrowRadar(GameContext& context);
