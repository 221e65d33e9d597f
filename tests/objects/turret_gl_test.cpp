/*
 * Draws turrets under the GL fixture with an identity projection and checks their spokes, their
 * colours and which random numbers drawing uses. feedbackLines captures one draw in feedback mode
 * and turns window coordinates back into the view's -1 to 1 range. The fixture saves the global
 * high-detail setting before each test and restores it afterwards, since the first test changes
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/settings.h"
#include "objects/turret.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/probe_object.h"
#include "world/random_numbers.h"

namespace {

class TurretGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        savedDetail = settings.highDetail;
    }
    void TearDown() override {
        settings.highDetail = savedDetail;
        GlFixture::TearDown();
    }

    // The spokes a draw sends down the pipeline, as pairs of points in the view's
    // coordinates (the projection is the identity, so the view spans -1 .. 1).
    std::vector<Vec3> feedbackLines(Turret& turret) {
        // Each line takes seven floats: a token and two vertices of x, y and z.
        std::vector<GLfloat> buffer(1024);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        turret.draw();
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<Vec3> ends;
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[i]);
            EXPECT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
            if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) break;
            for (int k = 0; k < 2; ++k) {
                const float wx = buffer[i + 1 + 3 * k], wy = buffer[i + 2 + 3 * k], wz = buffer[i + 3 + 3 * k];
                // Window x and y run over the viewport and depth over 0 to 1; x = kWidth maps to 1
                // and depth 0.5 maps to 0.
                ends.emplace_back(wx / kWidth * 2 - 1, wy / kHeight * 2 - 1, wz * 2 - 1);
            }
            i += 7;
        }
        return ends;
    }

    int savedDetail = 0;
};

TEST_F(TurretGl, DrawsFreshRandomSpokesOfItsRadiusAroundItsPosition) {
    Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        settings.highDetail = detail;
        // The turret sits at (0.25, -0.25, 0.5), and its radius argument of 0.25 sets the spoke
        // length.
        Turret turret(0.25f, -0.25f, 0.5f, &ship, 1, 0.25, 1.0, 5.0, 10.0);
        seedDrawingRandom(5);
        const std::vector<Vec3> ends = feedbackLines(turret);
        // High detail doubles the spokes from 15 to 30, and each spoke gives two ends.
        ASSERT_EQ(ends.size(), detail ? 60u : 30u);
        // Reseeding replays the angles the draw used, one drawing random number per spoke.
        seedDrawingRandom(5);
        for (size_t i = 0; i < ends.size(); i += 2) {
            const double a = 2.0 * M_PI * drawingRandomUnit();
            EXPECT_NEAR(ends[i].x, 0.25, 1e-3);
            EXPECT_NEAR(ends[i].y, -0.25, 1e-3);
            EXPECT_NEAR(ends[i + 1].x, 0.25 + 0.25 * std::cos(a), 1e-3);
            EXPECT_NEAR(ends[i + 1].y, -0.25 + 0.25 * std::sin(a), 1e-3);
            // In the plane through the turret parallel to x-y.
            EXPECT_NEAR(ends[i + 1].z, 0.5, 1e-3);
        }
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Translation entries 12 to 14 of the modelview are zero again after the draw, so it undid
        // its move to the turret's position.
        EXPECT_NEAR(m[12], 0.0f, 1e-6);
        EXPECT_NEAR(m[13], 0.0f, 1e-6);
        EXPECT_NEAR(m[14], 0.0f, 1e-6);
    }
}

// The spokes are drawing's own: however many frames show a turret, the game's numbers
// (debris, starfields) come out the same.
TEST_F(TurretGl, DrawingTakesNoneOfTheGamesRandomNumbers) {
    Probe ship(CategoryShip, Vec3(5, 0, 0), 0.1);
    Turret turret(0, 0, 0, &ship, 1, 0.25, 1.0, 5.0, 10.0);
    seedGameRandom(8);
    for (int frame = 0; frame < 10; ++frame) turret.draw();
    // A fresh generator with the same seed gives the number the game generator would give if no
    // draw had taken any.
    RandomGenerator expected(8);
    EXPECT_EQ(gameRandom().next(), expected.next());
}

TEST_F(TurretGl, GreyWhileDormantWhiteOnceAwake) {
    Probe ship(CategoryShip, Vec3(0, 0, 0), 0.1);
    Turret turret(0, 0, 0, &ship, 1, 0.25, 1.0, 5.0, 10.0);
    turret.draw();
    // The 240 by 180 box around the centre holds the spokes of radius 0.25.
    const int dormant = litCount(kWidth / 2 - 120, kHeight / 2 - 90, 240, 180);
    EXPECT_GT(dormant, 0);
    // Nothing beyond the spokes' length.
    EXPECT_EQ(litCount(0, 0, kWidth / 2 - 120, kHeight), 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Red at 0.5 after drawing is the dormant grey.
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    // The ship sits on the turret, inside its wake range of 10, so one update wakes it.
    turret.update(0.01);
    turret.setRadarColor();
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
}

}  // namespace
