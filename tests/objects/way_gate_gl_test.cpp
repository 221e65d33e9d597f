/*
 * Draws way gates into an orthographic view 4 units across, with depth testing on, and checks from
 * the pixels the ring, its opening, and the markings for the current and locked states. px and py
 * turn view coordinates into pixel positions, litAround counts lit pixels in a small square, and
 * dominantCount counts pixels whose colour is mostly red or mostly green. The global high-detail
 * setting is saved in SetUp and restored in TearDown. clearView lets a loop start each case from a
 * fresh frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/settings.h"
#include "objects/way_gate.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"

namespace {

// The main view's state: depth test on, so the black body keeps the green edges that
// were drawn first at the same depth.
class WayGateGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        savedDetail = settings.highDetail;
        clearView();
    }
    void clearView() {
        resetState();
        glMatrixMode(GL_PROJECTION);
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -kHalfView, kHalfView);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        settings.highDetail = savedDetail;
        GlFixture::TearDown();
    }

    // Maps -2 to pixel 0 and 2 to kWidth; px(0) is kWidth / 2 and px(1) is three quarters of the
    // way across.
    static int px(double x) { return static_cast<int>((x + kHalfView) / (2 * kHalfView) * kWidth); }
    static int py(double y) { return static_cast<int>((y + kHalfView) / (2 * kHalfView) * kHeight); }
    // Lit pixels in a small square around a point of the view.
    int litAround(double x, double y, int half = 4) { return litCount(px(x) - half, py(y) - half, 2 * half, 2 * half); }
    // Pixels in a rectangle whose colour is mostly of one channel (0 red, 1 green).
    int dominantCount(int channel, int x, int y, int w, int h) {
        const auto d = readRgb(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) {
            // A pixel counts when its channel is above 60 and more than twice each of the other
            // two, which are (channel + 1) % 3 and (channel + 2) % 3.
            const int c = d[i + channel];
            n += c > 60 && c > 2 * d[i + (channel + 1) % 3] && c > 2 * d[i + (channel + 2) % 3];
        }
        return n;
    }
    static void expectModelviewIdentity() {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }

    static constexpr double kHalfView = 2.0;
    // Half the side of a square that lies well inside the opening of a ring of radius 1.
    static constexpr double kOpening = 0.6;
    int savedDetail = 0;
    // The fake platform lives as long as each test's fixture.
    FakePlatform fake;
};

TEST_F(WayGateGl, AnOpenGateNotCurrentIsAGreenRingWithADarkOpening) {
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 16);
    gate.draw();
    expectModelviewIdentity();
    for (double angle : {0.0, M_PI / 2, M_PI, 3 * M_PI / 2}) {
        SCOPED_TRACE(angle);
        // 1.05 lies between the inner edge at 1 and the outer edge at 1.1, so it is on the ring.
        const double r = 1.05;
        EXPECT_GT(litAround(r * std::cos(angle), r * std::sin(angle)), 0);
    }
    // A strip from x 0.9 to 1.2 across the ring's right side must be mostly green.
    EXPECT_GT(dominantCount(1, px(0.9), py(-0.2), px(1.2) - px(0.9), py(0.2) - py(-0.2)), 10);
    // Nothing inside the opening, nothing beyond the outer edge.
    EXPECT_EQ(litCount(px(-kOpening), py(-kOpening), px(kOpening) - px(-kOpening), py(kOpening) - py(-kOpening)), 0);
    // 1.5 lies beyond the outer edge at 1.1.
    EXPECT_EQ(litAround(1.5, 0), 0);
    EXPECT_EQ(litAround(0, -1.5), 0);
}

TEST_F(WayGateGl, TheCurrentGateSpinsSquaresInItsOpening) {
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 16);
    gate.activate();
    gate.update(0.3);
    gate.draw();
    expectModelviewIdentity();
    // The squares' diagonals meet at the centre.
    EXPECT_GT(litAround(0, 0, 3), 0);
    EXPECT_GT(dominantCount(1, px(-kOpening), py(-kOpening), px(kOpening) - px(-kOpening), py(kOpening) - py(-kOpening)), 100);
    // The squares are green, and no pixel in the opening is mostly red, the colour of the locked
    // grid.
    EXPECT_EQ(dominantCount(0, px(-kOpening), py(-kOpening), px(kOpening) - px(-kOpening), py(kOpening) - py(-kOpening)), 0);
}

TEST_F(WayGateGl, ALockedGateShowsARedGridAcrossItsOpening) {
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 16);
    gate.lock();
    gate.draw();
    expectModelviewIdentity();
    EXPECT_GT(dominantCount(0, px(-kOpening), py(-kOpening), px(kOpening) - px(-kOpening), py(kOpening) - py(-kOpening)), 500);
    EXPECT_EQ(litAround(1.5, 0), 0);
}

TEST_F(WayGateGl, HighDetailDrawsFourTimesTheSides) {
    // Four sides make a diamond whose edge passes well inside the circle at 45 degrees.
    const double r = 1.05;
    // For r = 1.05, diagonal is about 0.742, so the tested point lies on the circle at 45 degrees.
    // A four-sided diamond's edge crosses that direction only about 0.742 from the centre.
    const double diagonal = r * std::sqrt(0.5);
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        clearView();
        settings.highDetail = detail;
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 4);
        gate.draw();
        // Low detail draws the four sides as given; high detail, with four times as many, comes
        // close enough to a circle to light the point.
        EXPECT_EQ(litAround(diagonal, diagonal) > 0, detail == 1);
        // The vertex at (1.05, 0) lies on both shapes, so it is lit at either detail level.
        EXPECT_GT(litAround(r, 0), 0);
    }
}

TEST_F(WayGateGl, AGateTurnedAboutXLiesEdgeOnInTheXZPlane) {
    // A 90-degree turn about x swings the ring into the x-z plane, so in this x-y view it shows as
    // a line along x.
    WayGate gate(0, 0, 0, 90, 0, 0, 1.0, 16);
    gate.draw();
    expectModelviewIdentity();
    EXPECT_GT(litAround(1.05, 0, 3), 0);
    EXPECT_EQ(litAround(0, 1.05), 0);
    EXPECT_EQ(litAround(0, -1.05), 0);
}

TEST_F(WayGateGl, FewerThanOneSideStillFinishesDrawing) {
    // Covers sides of zero and below at both detail levels, with both the current and locked
    // markings drawn as well.
    for (int sides : {0, -1, -16}) {
        SCOPED_TRACE(sides);
        for (int detail : {0, 1}) {
            clearView();
            settings.highDetail = detail;
            WayGate gate(0, 0, 0, 0, 0, 0, 1.0, sides);
            gate.activate();
            gate.lock();
            gate.draw();
            expectModelviewIdentity();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

TEST_F(WayGateGl, RadarColourShowsLockAndCurrent) {
    struct ColourCase {
        bool locked, current;
        float r, g;
    };
    const ColourCase kCases[] = {
        {false, false, 0.0f, 0.6f}, {false, true, 0.0f, 1.0f}, {true, false, 0.5f, 0.6f}, {true, true, 0.5f, 1.0f}};
    for (const auto& c : kCases) {
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
        if (c.locked) gate.lock();
        if (c.current) gate.activate();
        gate.setRadarColor();
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], c.r);
        EXPECT_FLOAT_EQ(colour[1], c.g);
        EXPECT_FLOAT_EQ(colour[2], 0.0f);
    }
}

}  // namespace
