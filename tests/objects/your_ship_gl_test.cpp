#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "objects/your_ship.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"

namespace {

class YourShipGl : public GlFixture {
protected:
    // Where the current modelview puts a world point.
    std::array<float, 3> viewOf(float x, float y, float z) {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14]};
    }
    void expectAhead(float x, float y, float z) {
        const auto v = viewOf(x, y, z);
        EXPECT_NEAR(v[0], 0.0f, 1e-5);
        EXPECT_NEAR(v[1], 0.0f, 1e-5);
        EXPECT_NEAR(v[2], -1.0f, 1e-5);
    }
    // Whether a box of pixels holds one of the colour (each channel off by at most 30).
    bool hasColour(int x, int y, int w, int h, int r, int g, int b) {
        const auto d = readRgb(x, y, w, h);
        for (size_t i = 0; i < d.size(); i += 3) {
            if (std::abs(d[i] - r) <= 30 && std::abs(d[i + 1] - g) <= 30 && std::abs(d[i + 2] - b) <= 30) return true;
        }
        return false;
    }
    FakePlatform fake;
};

TEST_F(YourShipGl, TheCameraLooksAlongPlusZFromTheShip) {
    YourShip ship;
    ship.setPosition(Vec3(1, 2, 3));
    ship.applyCamera();
    // One unit along +z from the ship is straight ahead: GL's -z.
    expectAhead(1, 2, 4);
}

TEST_F(YourShipGl, TheRadarLooksDownFromTopAndAlongXFromTheSide) {
    YourShip ship;
    ship.setPosition(Vec3(1, 2, 3));
    const AxisAngle before = ship.currentOrientation();
    ship.applyRadarCamera();
    expectAhead(1, 1, 3);
    const AxisAngle after = ship.currentOrientation();
    EXPECT_EQ(after.angle, before.angle);
    EXPECT_EQ(after.y, before.y);

    glLoadIdentity();
    ship.nextRadarView();
    ship.applyRadarCamera();
    expectAhead(2, 2, 3);

    glLoadIdentity();
    ship.nextRadarView();
    ship.applyRadarCamera();
    expectAhead(1, 2, 4);
}

TEST_F(YourShipGl, AWreckShowsOnlyTheRearViewOnTheRadar) {
    YourShip ship;
    ship.hit();
    ship.applyRadarCamera();
    const Vec3 p = ship.position();
    expectAhead(p.x, p.y, p.z + 1);
}

TEST_F(YourShipGl, GaugesShowShotsMinesAndSpeed) {
    YourShip ship;
    ship.setVelocity(Vec3(0, 0, 5));
    ship.drawGauges();
    // Full stores reach y = 0.6 (pixel row 560); the shot threshold line is at -0.66 (row 119).
    EXPECT_TRUE(hasColour(180, 557, 60, 6, 255, 0, 0));
    EXPECT_TRUE(hasColour(180, 116, 60, 6, 255, 0, 0));
    EXPECT_TRUE(hasColour(420, 557, 60, 6, 0, 0, 255));
    // Half speed reaches y = -0.1 (row 315).
    EXPECT_TRUE(hasColour(660, 312, 60, 6, 0, 255, 0));
    EXPECT_FALSE(hasColour(660, 500, 60, 100, 0, 255, 0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(YourShipGl, SpentStoresLowerTheirBars) {
    YourShip ship;
    for (int i = 0; i < 5; ++i) ship.fire();
    for (int i = 0; i < 10; ++i) ship.dropMine();
    ship.drawGauges();
    // Energy 50 reaches y = -0.1 (row 315); no mines leave the blue bar flat at -0.8.
    EXPECT_TRUE(hasColour(180, 312, 60, 6, 255, 0, 0));
    EXPECT_FALSE(hasColour(180, 500, 60, 100, 255, 0, 0));
    EXPECT_TRUE(hasColour(420, 67, 60, 6, 0, 0, 255));
    EXPECT_FALSE(hasColour(420, 100, 60, 500, 0, 0, 255));
}

}  // namespace
