// How a gamepad's sticks steer: a turn rate that grows with the push, from nothing inside
// a dead zone round the centre to the full rate at the rim, fine near the middle.
#pragma once

// How far a stick is pushed, each axis from -1 (left, up) to 1 (right, down).
struct StickPosition {
    float x = 0.0f;
    float y = 0.0f;
};

// The sticks as the steering reads them: the left one pitches and yaws, the right one
// pushed sideways rolls.
struct PadSticks {
    StickPosition left;
    float roll = 0.0f;
};

// Degrees per second about the ship's own axes.
struct TurnRates {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

// The share of the full rate, 0 to 1, that a push (0 at the centre, 1 at the rim) asks
// for: nothing up to the dead zone, then the square of how far beyond it the push is, so
// a small push turns slowly and a full one at the full rate.
float stickResponse(float push, float deadZone);

// The rates the sticks ask for. The left stick's dead zone is round (its push is its
// distance from the centre, at most 1, whichever way it points): a stick resting a little
// off centre turns nothing, and a push along a diagonal is as strong as one straight up.
// Pushed up the left stick pitches like a mouse moved up, right yaws like a mouse moved
// right; the right stick pushed right rolls the way D does.
TurnRates stickTurnRates(const PadSticks& sticks, float deadZone, float degreesPerSecond);
