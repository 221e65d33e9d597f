#include "core/stick.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StickResponse, NothingInsideTheDeadZoneThenTheSquareOfThePushBeyondIt) {
    struct ResponseCase {
        float push, deadZone, share;
    };
    const ResponseCase kCases[] = {
        {0.0f, 0.15f, 0.0f},
        {0.15f, 0.15f, 0.0f},
        {0.1f, 0.15f, 0.0f},
        {-0.14f, 0.15f, 0.0f},
        // Halfway between the dead zone and the rim: a quarter of the rate.
        {0.575f, 0.15f, 0.25f},
        {-0.575f, 0.15f, 0.25f},
        {1.0f, 0.15f, 1.0f},
        // A stick that reads past its rim is a full push.
        {1.3f, 0.15f, 1.0f},
        {0.5f, 0.0f, 0.25f},
        {1.0f, 0.0f, 1.0f},
        // A dead zone over the whole stick leaves nothing to turn with.
        {1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : kCases) {
        EXPECT_NEAR(stickResponse(c.push, c.deadZone), c.share, 1e-6f) << c.push << " in " << c.deadZone;
    }
}

TEST(StickResponse, GrowsSteadilyFromTheDeadZoneToTheRim) {
    float last = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float share = stickResponse(float(i) / 100.0f, 0.15f);
        EXPECT_GE(share, last) << i;
        // Fine control near the middle: the share never runs ahead of the push.
        EXPECT_LE(share, float(i) / 100.0f + 1e-6f) << i;
        last = share;
    }
}

TEST(StickTurnRates, AFullPushTurnsAtTheFullRateWhicheverWayItPoints) {
    struct RateCase {
        PadSticks sticks;
        TurnRates rates;
    };
    const float d = float(std::sqrt(0.5));
    const RateCase kCases[] = {
        {{{1, 0}, 0}, {0, 90, 0}},
        {{{-1, 0}, 0}, {0, -90, 0}},
        {{{0, 1}, 0}, {90, 0, 0}},
        {{{0, -1}, 0}, {-90, 0, 0}},
        // A diagonal at the rim is a full push shared between pitch and yaw.
        {{{d, d}, 0}, {90 * d, 90 * d, 0}},
        // Past the rim on a diagonal (a square stick's corner) is still a full push.
        {{{1, 1}, 0}, {90 * d, 90 * d, 0}},
        {{{0, 0}, 1}, {0, 0, 90}},
        {{{0, 0}, -1}, {0, 0, -90}},
        {{{1, 0}, -1}, {0, 90, -90}},
        // Each axis alone inside the dead zone, but not together: the zone is round.
        {{{0.1f, 0.1f}, 0}, {0, 0, 0}},
        {{{0.14f, 0.0f}, 0.14f}, {0, 0, 0}},
    };
    for (const auto& c : kCases) {
        const TurnRates r = stickTurnRates(c.sticks, 0.15f, 90.0f);
        SCOPED_TRACE(testing::Message() << c.sticks.left.x << "," << c.sticks.left.y << " roll " << c.sticks.roll);
        EXPECT_NEAR(r.pitch, c.rates.pitch, 1e-4f);
        EXPECT_NEAR(r.yaw, c.rates.yaw, 1e-4f);
        EXPECT_NEAR(r.roll, c.rates.roll, 1e-4f);
    }
}

TEST(StickTurnRates, ARoundDeadZoneCutsAPushAlongTheDiagonalByItsLength) {
    // 0.2 across and down is a push of 0.283: past a dead zone of 0.25, inside one of 0.3.
    const PadSticks sticks{{0.2f, 0.2f}, 0.0f};
    const TurnRates past = stickTurnRates(sticks, 0.25f, 90.0f);
    EXPECT_GT(past.pitch, 0.0f);
    EXPECT_FLOAT_EQ(past.pitch, past.yaw);
    const TurnRates inside = stickTurnRates(sticks, 0.3f, 90.0f);
    EXPECT_EQ(inside.pitch, 0.0f);
    EXPECT_EQ(inside.yaw, 0.0f);
}

}  // namespace
