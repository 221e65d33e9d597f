/*
 * Renders starfields through the GL test fixture and checks what reaches the pipeline. SetUp sets
 * an orthographic view 400 units wide on every axis, and the tests set it again after each
 * resetState, so the ±50 corner offsets and the 200-unit screen cube fit inside it. feedbackPoints
 * captures one draw in feedback mode to get window coordinates. project sends an expected point
 * through the same matrices with gluProject, so drawn and expected points can be compared
 * directly. The tests also check that drawing restores the identity modelview, that a second draw
 * lights the same pixels, and when the display lists are created and deleted.
 */
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "objects/stars.h"
#include "tests/support/gl_fixture.h"

namespace {

class StarsGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -kHalfView, kHalfView);
        glMatrixMode(GL_MODELVIEW);
    }

    // The points a draw sends down the pipeline, in window coordinates.
    std::vector<Vec3> feedbackPoints(Stars& stars) {
        // 4096 floats hold 1024 points at four floats each, a token plus x, y and z in GL_3D mode;
        // the tile test needs only 32.
        std::vector<GLfloat> buffer(4096);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        stars.draw();
        // Leaving feedback mode returns how many floats were written, which bounds the loop below.
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<Vec3> points;
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[i]);
            EXPECT_EQ(token, GL_POINT_TOKEN);
            // Stops at any other token, so no other primitive's data is read as a point.
            if (token != GL_POINT_TOKEN) break;
            points.emplace_back(buffer[i + 1], buffer[i + 2], buffer[i + 3]);
            i += 4;
        }
        return points;
    }

    // Reads the modelview, projection and viewport current at the call, so it must run under the
    // matrices the draw used; the draw restores the identity modelview, so calling it afterwards
    // is enough.
    static Vec3 project(double x, double y, double z) {
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        GLdouble wx, wy, wz;
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        return Vec3(static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz));
    }

    static void expectModelviewIdentity() {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Indices 0, 5, 10 and 15 are the diagonal of the column-major 4x4 matrix; each must be 1
        // and every other entry 0.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4) << i;
    }

    static constexpr double kHalfView = 200.0;
};

TEST_F(StarsGl, DrawingLightsPointsAndLeavesTheModelviewAsItWas) {
    struct DrawCase {
        const char* name;
        std::unique_ptr<Stars> stars;
        double spinRate;
    };
    // A rate of 1.0 for 37.5 seconds turns the field 37.5 degrees, and -0.9 turns it -33.75
    // degrees, so the last two cases draw turned fields.
    DrawCase cases[] = {
        {"level field", std::make_unique<Stars>(10.0f, 20.0f, 30.0f, 2000), 0.0},
        {"turning screen field", std::make_unique<Stars>(2000), 1.0},
        {"backwards screen field", std::make_unique<Stars>(2000), -0.9},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case and each redraw begin from resetState and the same ortho view, so the redraw's
        // pixel count can be compared with the first.
        resetState();
        glMatrixMode(GL_PROJECTION);
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -kHalfView, kHalfView);
        glMatrixMode(GL_MODELVIEW);
        if (c.spinRate != 0.0) {
            c.stars->spin(c.spinRate);
            c.stars->update(37.5);
        }
        c.stars->draw();
        expectModelviewIdentity();
        // More than 1000 lit pixels shows that the 2000 stars actually reached the window.
        EXPECT_GT(litCount(0, 0, kWidth, kHeight), 1000);
        // Drawn again from the lists already built: the same picture.
        const int first = litCount(0, 0, kWidth, kHeight);
        resetState();
        glMatrixMode(GL_PROJECTION);
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -kHalfView, kHalfView);
        glMatrixMode(GL_MODELVIEW);
        c.stars->draw();
        EXPECT_EQ(litCount(0, 0, kWidth, kHeight), first);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(StarsGl, EachStarIsDrawnAtTheEightCornersAroundTheCentreTurnedByTheSpin) {
    struct TileCase {
        const char* name;
        double spinRate;
        double seconds;
    };
    // A quarter turn is 1 degree per second for 90 seconds; half a turn back is -2 for 90 seconds,
    // which is -180 degrees.
    const TileCase kCases[] = {{"still", 0.0, 0.0}, {"a quarter turn", 1.0, 90.0}, {"half a turn back", -2.0, 90.0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A single star in a level field centred at (10, 20, 30) leaves eight points to match.
        Stars stars(10.0f, 20.0f, 30.0f, 1);
        if (c.spinRate != 0.0) {
            stars.spin(c.spinRate);
            stars.update(c.seconds);
        }
        // This first draw happens in render mode; the feedback pass below draws the same starfield
        // a second time.
        stars.draw();
        const std::vector<Vec3> drawn = feedbackPoints(stars);
        ASSERT_EQ(drawn.size(), 8u);
        const std::vector<float>& p = stars.coordinates();
        // Converts degrees to radians: the quarter turn gives pi/2.
        const double turn = c.spinRate * c.seconds * M_PI / 180.0;
        for (int corner = 0; corner < 8; ++corner) {
            // Bit 0 of the corner picks the sign of the x offset, bit 1 the y and bit 2 the z, so
            // corner 5 sits at (+50, -50, +50) from the star.
            const double x = p[0] + ((corner & 1) ? 50 : -50);
            const double y = p[1] + ((corner & 2) ? 50 : -50);
            const double z = p[2] + ((corner & 4) ? 50 : -50);
            // The corner is turned about the y axis by the spin, then moved to the field's centre.
            // At the quarter turn, cos is 0 and sin is 1, so an offset (x, z) lands at (10 + z, 30
            // - x).
            const Vec3 expected = project(10 + x * std::cos(turn) + z * std::sin(turn), 20 + y,
                                          30 - x * std::sin(turn) + z * std::cos(turn));
            bool found = false;
            for (const Vec3& d : drawn) {
                // Order is not checked: each expected corner only needs some drawn point within
                // 0.01 pixels across and 1e-4 in depth, which in window coordinates runs from 0 to
                // 1.
                found = found || (std::fabs(d.x - expected.x) < 0.01 && std::fabs(d.y - expected.y) < 0.01 &&
                                  std::fabs(d.z - expected.z) < 1e-4);
            }
            EXPECT_TRUE(found) << "corner " << corner;
        }
    }
}

TEST_F(StarsGl, ListsAreBuiltAtTheFirstDrawThatGetsANameAndDeletedWithTheStarfield) {
    auto stars = std::make_unique<Stars>(500);
    // Inside a begin/end pair GL hands out no list names.
    glBegin(GL_POINTS);
    testing::internal::CaptureStdout();
    stars->draw();
    const std::string printed = testing::internal::GetCapturedStdout();
    glEnd();
    // Drains every error the failed calls queued, so later glGetError checks start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The draw reports the missing list on standard output with exactly this text, leaves both
    // list names at zero and lights nothing.
    EXPECT_EQ(printed, "Got null display lsit\n");
    EXPECT_EQ(stars->pointListName(), 0u);
    EXPECT_EQ(stars->tiledListName(), 0u);
    EXPECT_EQ(litCount(0, 0, kWidth, kHeight), 0);

    // The next frame tries again.
    testing::internal::CaptureStdout();
    stars->draw();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const unsigned pointList = stars->pointListName();
    const unsigned tiledList = stars->tiledListName();
    ASSERT_NE(pointList, 0u);
    ASSERT_NE(tiledList, 0u);
    EXPECT_TRUE(glIsList(pointList));
    EXPECT_TRUE(glIsList(tiledList));
    EXPECT_GT(litCount(0, 0, kWidth, kHeight), 100);
    // Destroying the starfield must delete both lists, after which glIsList on the old names is
    // false.
    stars.reset();
    EXPECT_FALSE(glIsList(pointList));
    EXPECT_FALSE(glIsList(tiledList));
}

TEST_F(StarsGl, AnEmptyStarfieldBuildsItsListsAndShowsNothing) {
    // With no stars, the draw still creates both lists and still restores the modelview.
    Stars none(0);
    none.draw();
    EXPECT_NE(none.pointListName(), 0u);
    EXPECT_NE(none.tiledListName(), 0u);
    EXPECT_EQ(litCount(0, 0, kWidth, kHeight), 0);
    expectModelviewIdentity();
}

}  // namespace
