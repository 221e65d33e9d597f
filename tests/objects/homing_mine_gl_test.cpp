/*
 * Draws a homing mine through OpenGL in its dormant, awake and destroyed states, then reads the
 * window back to check its colours, whether its body is hollow or solid, and its radar colour.
 * Within one test the states are drawn one after another into the same fixture window, so
 * clearView runs between draws to reset the GL state and the projection.
 */
#include <gtest/gtest.h>

#include "objects/homing_mine.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/probe_object.h"

namespace {

// A view 0.1 units across, so the tiny mine fills much of it; depth test on as in play.
class HomingMineGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        clearView();
    }
    void clearView() {
        resetState();
        glMatrixMode(GL_PROJECTION);
        // Maps x and y from -0.05 to 0.05 onto the window, so the origin lands in the middle; z
        // from -1 to 1 keeps both the mine and the wall behind it inside the depth range.
        glOrtho(-0.05, 0.05, -0.05, 0.05, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
    }
    // Pixels of the whole view whose colour has the given red, green and blue presence.
    int coloured(bool red, bool green, bool blue) {
        const auto d = readRgb(0, 0, kWidth, kHeight);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) {
            // A channel counts as present above 100 of 255, and a pixel counts only when all three
            // flags match, so cyan (false, true, true) excludes white and yellow.
            n += (d[i] > 100) == red && (d[i + 1] > 100) == green && (d[i + 2] > 100) == blue;
        }
        return n;
    }

    FakePlatform fake;
};

TEST_F(HomingMineGl, DormantCyanOutlineActiveYellowEdgeDestroyedNothing) {
    Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
    HomingMine mine(0, 0, 0, &ship);
    mine.draw();
    EXPECT_GT(coloured(false, true, true), 100);
    EXPECT_EQ(coloured(true, true, false), 0);
    // Only outlines: the middle of the body stays dark.
    EXPECT_FALSE(isLit(kWidth / 2 + 20, kHeight / 2 - 20));

    clearView();
    mine.wake();
    mine.draw();
    EXPECT_GT(coloured(true, true, false), 100);
    EXPECT_EQ(coloured(false, true, true), 0);
    EXPECT_FALSE(isLit(kWidth / 2 + 20, kHeight / 2 - 20));

    clearView();
    // After the hit the mine draws nothing, and the polygon mode is checked to be back to fill, so
    // whatever mode the mine drew in is not left behind.
    mine.hit();
    mine.draw();
    EXPECT_EQ(litCount(0, 0, kWidth, kHeight), 0);
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}

TEST_F(HomingMineGl, AnActiveMineHasABlackBodyThatHidesWhatLiesBehindIt) {
    Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
    HomingMine mine(0, 0, 0, &ship);
    const int insideX = kWidth / 2 + 20, insideY = kHeight / 2 - 20;
    for (bool awake : {false, true}) {
        SCOPED_TRACE(awake);
        clearView();
        if (awake) mine.wake();
        // A white wall behind the mine.
        glColor3f(1, 1, 1);
        glRectf(-0.05f, -0.05f, 0.05f, 0.05f);
        // Under this projection the translation moves the mine half a unit towards the viewer, in
        // front of the wall; it is undone after drawing so the next pass starts from the same
        // modelview.
        glTranslatef(0, 0, 0.5f);
        mine.draw();
        glTranslatef(0, 0, -0.5f);
        // A point inside the body shows the wall through a dormant mine, but an awake mine's black
        // body covers it; the corner pixel lies outside the mine and shows the wall either way.
        EXPECT_EQ(isLit(insideX, insideY), !awake);
        EXPECT_TRUE(isLit(10, 10));
    }
}

TEST_F(HomingMineGl, RadarColourIsDarkCyanUntilItWakes) {
    Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
    HomingMine mine(0, 0, 0, &ship);
    GLfloat colour[4];
    // setRadarColor sets the current GL colour, read back here: dark cyan (0, 0.5, 0.5) while
    // dormant and yellow (1, 1, 0) once woken.
    mine.setRadarColor();
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.5f);
    mine.wake();
    mine.setRadarColor();
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
}

}  // namespace
