/*
 * Renders GateKey objects with the GL fixture to check their radar colour as they are touched and
 * recharge. It also checks that each key is drawn as two crossed discs, plain or rounded depending
 * on settings.highDetail. The fixture saves that global before each test and restores it
 * afterwards, because the drawing test changes it. Every key is tied to a WayGate, and the
 * fixture's FakePlatform exists for the whole test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/settings.h"
#include "objects/gate_key.h"
#include "objects/way_gate.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/probe_object.h"

namespace {

class GateKeyGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        savedDetail = settings.highDetail;
    }
    void TearDown() override {
        settings.highDetail = savedDetail;
        GlFixture::TearDown();
    }
    // The view spans -1 .. 1 on both axes.
    static int px(double x) { return static_cast<int>((x + 1) / 2 * kWidth); }
    static int py(double y) { return static_cast<int>((y + 1) / 2 * kHeight); }
    // Orange-ish pixels around a point: red above green, no blue.
    int orangeAround(double x, double y) {
        const auto d = readRgb(px(x) - 3, py(y) - 3, 6, 6);
        int n = 0;
        // Counts a pixel of the 6 x 6 box when red is over 60 and above green, green is over 20
        // and blue is zero.
        for (size_t i = 0; i < d.size(); i += 3) n += d[i] > 60 && d[i] > d[i + 1] && d[i + 1] > 20 && d[i + 2] == 0;
        return n;
    }

    int savedDetail = 0;
    FakePlatform fake;
};

TEST_F(GateKeyGl, ColourDarkensOnATouchAndComesBackAsItRecharges) {
    struct ColourCase {
        const char* name;
        double duration;
        bool touched;
        double afterwards;
        float r, g;
    };
    // Fully charged the colour is (1, 0.5, 0), and a touch halves it. It climbs back linearly with
    // recharge time: 1 s of a 2 s duration gives 0.75 and 0.375, and at exactly 2 s it is full
    // again. With a zero duration a touch leaves it at full colour.
    const ColourCase kCases[] = {
        {"charged", 2.0, false, 0.0, 1.0f, 0.5f},
        {"just touched", 2.0, true, 0.0, 0.5f, 0.25f},
        {"half recharged", 2.0, true, 1.0, 0.75f, 0.375f},
        {"at exactly the duration", 2.0, true, 2.0, 1.0f, 0.5f},
        {"touched with no duration", 0.0, true, 0.0, 1.0f, 0.5f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
        GateKey key(0, 0, 0, 0.5f, &gate, c.duration, 1);
        Probe ship(CategoryShip, Vec3(0, 0, 0), 0.1);
        // A probe at the key's centre with radius 0.1 lies well inside the 0.5 key.
        if (c.touched) key.collide(ship);
        if (c.afterwards > 0) key.update(c.afterwards);
        key.setRadarColor();
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], c.r);
        EXPECT_FLOAT_EQ(colour[1], c.g);
        EXPECT_FLOAT_EQ(colour[2], 0.0f);
    }
}

TEST_F(GateKeyGl, DrawsTwoCrossedOrangeDiscsRoundedInHighDetail) {
    const double r = 0.5;
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        resetState();
        settings.highDetail = detail;
        WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
        GateKey key(0.2f, -0.1f, 0, static_cast<float>(r), &gate, 2.0, 0);
        key.draw();
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // A zero translation afterwards shows that draw() restored the modelview matrix.
        EXPECT_NEAR(m[12], 0.0f, 1e-6);
        EXPECT_NEAR(m[13], 0.0f, 1e-6);
        // The x-y disc's rim and the y-z disc seen edge-on as an upright line.
        EXPECT_GT(orangeAround(0.2 + r, -0.1), 0);
        EXPECT_GT(orangeAround(0.2, -0.1 + r * 0.6), 0);
        // Four segments make a diamond whose edge runs inside the circle at 45 degrees.
        const double d = r * std::sqrt(0.5);
        EXPECT_EQ(orangeAround(0.2 + d, -0.1 + d) > 0, detail == 1);
        // Near (0.8, 0.8), outside both discs, nothing is lit.
        EXPECT_EQ(litCount(px(0.8), py(0.8), 20, 20), 0);
    }
}

}  // namespace
