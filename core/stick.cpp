/*
 * Turns gamepad pushes into turn rates, shaping the left stick's distance from the centre and the
 * roll axis through stickResponse.
 */
#include "core/stick.h"

#include <algorithm>
#include <cmath>

float stickResponse(float push, float deadZone) {
    const float p = std::min(std::fabs(push), 1.0f);
    // A NaN push fails the test, and a dead zone of 1 or more gives 0 instead of dividing by zero.
    if (!(p > deadZone) || deadZone >= 1.0f) return 0.0f;
    // With a dead zone of 0.2 and a push of 0.6, beyond is 0.5 and the share is 0.25.
    const float beyond = (p - deadZone) / (1.0f - deadZone);
    return beyond * beyond;
}

TurnRates stickTurnRates(const PadSticks& s, float deadZone, float degreesPerSecond) {
    TurnRates rates;
    const float push = std::hypot(s.left.x, s.left.y);
    const float share = stickResponse(push, deadZone);
    if (share > 0.0f) {
        rates.pitch = s.left.y / push * share * degreesPerSecond;
        rates.yaw = s.left.x / push * share * degreesPerSecond;
    }
    const float rollShare = stickResponse(s.roll, deadZone);
    rates.roll = (s.roll < 0.0f ? -rollShare : rollShare) * degreesPerSecond;
    return rates;
}
