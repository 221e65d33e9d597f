/*
 * Draws mines and a bullet into a GlFixture window and counts the read-back pixels by colour to
 * check how each looks. An unarmed mine is a cyan wire net, an armed one a dark ball in a blue
 * net, high detail gives a finer net, and a bullet is a small red sphere at its own place. After
 * each mine draw the polygon mode is checked to be fill again.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "objects/bullet.h"
#include "objects/mine.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"

namespace {

class MineGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        clearToCloseView();
    }
    // A view 0.2 units wide around the origin.
    void clearToCloseView() {
        resetState();
        glMatrixMode(GL_PROJECTION);
        glOrtho(-0.1, 0.1, -0.1, 0.1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    // Pixels of the window whose channels match the wanted ones (high or low).
    int countColour(bool r, bool g, bool b) {
        const auto d = readRgb(0, 0, kWidth, kHeight);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) {
            // A channel is high above 150 of 255 and every channel must match, so (false, false,
            // true) counts pure blue and excludes cyan.
            n += ((d[i] > 150) == r && (d[i + 1] > 150) == g && (d[i + 2] > 150) == b) ? 1 : 0;
        }
        return n;
    }
    void expectFillRestored() {
        GLint mode[2];
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
    }
    FakePlatform fake;
};

TEST_F(MineGl, AnUnarmedMineIsACyanNet) {
    Mine mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    mine.draw();
    EXPECT_GT(countColour(false, true, true), 50);
    expectFillRestored();
    // Wires, not a filled ball.
    EXPECT_FALSE(isLit(450, 350, 10) && isLit(452, 352, 10) && isLit(448, 348, 10) && isLit(450, 345, 10));
}

TEST_F(MineGl, AnArmedMineIsABlackBallInABlueNet) {
    Mine mine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    // 2.5 seconds is past the two-second arming age.
    mine.update(2.5);
    ASSERT_EQ(mine.armState(), 1);
    glEnable(GL_DEPTH_TEST);
    // With depth testing on, the dark ball can hide the back of the net; clearing the depth buffer
    // leaves nothing from earlier draws in the way.
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    mine.draw();
    EXPECT_GT(countColour(false, false, true), 20);
    // No cyan remains, because the armed mine's net is blue only.
    EXPECT_EQ(countColour(false, true, true), 0);
    expectFillRestored();
}

TEST_F(MineGl, HighDetailDrawsAFinerNet) {
    Mine coarse(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    coarse.draw();
    const int coarsePixels = countColour(false, true, true);
    clearToCloseView();
    // settings is global, so highDetail is set back to 0 right after drawing to keep the other
    // tests on the coarse net.
    settings.highDetail = 1;
    Mine fine(Vec3(0, 0, 0), kLevelMineFuseSeconds);
    fine.draw();
    settings.highDetail = 0;
    EXPECT_GT(countColour(false, true, true), coarsePixels);
}

TEST_F(MineGl, ABulletIsASmallRedSphereAtItsPlace) {
    Bullet bullet(BulletStart{0.05f, 0, 0, 0, 0, 0}, nullptr);
    bullet.draw();
    // x = 0.05 of a view 0.2 wide is pixel 675.
    EXPECT_GT(countColour(true, false, false), 10);
    // The box around x = 675 holds the bullet, and the second box, away from it, stays dark, so
    // the sphere is drawn at its own place.
    EXPECT_GT(litCount(640, 320, 70, 60), 10);
    EXPECT_EQ(litCount(400, 300, 100, 100), 0);
}

}  // namespace
