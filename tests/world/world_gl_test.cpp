/*
 * Draws wire spheres in the fixture's window and checks where pixels light. drawWireSphere must
 * leave the modelview matrix as it found it, and must draw one point when the segment count or the
 * radius gives no sphere. The signs of radius and segments must not matter, and the bands must
 * rise from the south pole. With identity matrices, x pixel = (x + 1) × 450 and y pixel = (y + 1)
 * × 350.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/gl_fixture.h"
#include "world/vec3.h"

using WireSphereGl = GlFixture;

TEST_F(WireSphereGl, DrawsBandsAroundItsPositionAndLeavesTheMatrix) {
    glColor3f(1, 0, 0);
    drawWireSphere(Vec3(0.5f, 0, 0), Vec3(0, 0, 0), 0.2, 8, GL_LINE_STRIP);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Element 12 is the x translation of the column-major matrix, so a translation left on the
    // matrix would show here.
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    // The sphere stands around x = 0.5 in NDC (pixel 675 of 900), not at the centre.
    EXPECT_GT(litCount(640, 320, 70, 60), 20);
    // The box around the window's centre, 400 to 500 by 300 to 400, stays dark.
    EXPECT_EQ(litCount(400, 300, 100, 100), 0);
}

TEST_F(WireSphereGl, TooFewSegmentsOrNoRadiusDrawOnePointAtTheCentre) {
    struct PointCase {
        int segments;
        double radius;
    };
    // Every case has fewer than four segments counting by size, or a radius of zero.
    const PointCase kCases[] = {{3, 0.2}, {-3, 0.2}, {0, 0.2}, {8, 0.0}, {-2, -0.3}};
    // The middle of pixel (675, 350).
    const Vec3 at(675.5f / 450 - 1, 350.5f / 350 - 1, 0);
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, radius " + std::to_string(c.radius));
        resetState();
        // With a point one pixel wide, the whole window must hold exactly one lit pixel.
        glPointSize(1.0f);
        drawWireSphere(at, Vec3(0, 0, 0), c.radius, c.segments, GL_LINE_STRIP);
        EXPECT_TRUE(isLit(675, 350));
        EXPECT_EQ(litCount(0, 0, kWidth, kHeight), 1);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 0.0f);
        EXPECT_FLOAT_EQ(m[13], 0.0f);
    }
}

TEST_F(WireSphereGl, NegativeRadiusOrSegmentsDrawTheSameSphere) {
    struct SignCase {
        double radius;
        int segments;
    };
    const SignCase kCases[] = {{-0.2, 8}, {0.2, -8}, {-0.2, -8}, {-0.3, 16}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, radius " + std::to_string(c.radius));
        resetState();
        // The reference is drawn with both sizes made positive, then the whole frame is compared
        // byte for byte with the signed draw.
        drawWireSphere(Vec3(0, 0, 0), Vec3(0, 0, 0), std::fabs(c.radius), std::abs(c.segments), GL_LINE_STRIP);
        const std::vector<unsigned char> plain = readRgb(0, 0, kWidth, kHeight);
        ASSERT_GT(litCount(0, 0, kWidth, kHeight), 100);
        resetState();
        drawWireSphere(Vec3(0, 0, 0), Vec3(0, 0, 0), c.radius, c.segments, GL_LINE_STRIP);
        EXPECT_TRUE(readRgb(0, 0, kWidth, kHeight) == plain);
    }
}

TEST_F(WireSphereGl, BandsRiseFromTheSouthPoleAndAnOddCountStopsShortOfTheTop) {
    // Half as many bands as segments (rounded down), each 360/n degrees of latitude high:
    // with 5 segments two bands reach 54 degrees north, with 7 three reach about 64.
    struct BandCase {
        int segments;
        bool reachesTheTop;
    };
    // Even counts reach the pole: 4 segments give two bands of 90 degrees, and 8 give four of 45,
    // from -90 up to 90.
    const BandCase kCases[] = {{4, true}, {5, false}, {6, true}, {7, false}, {8, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.segments);
        resetState();
        drawWireSphere(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5, c.segments, GL_LINE_STRIP);
        // The north pole stands at pixel row 525, the south pole at row 175.
        EXPECT_EQ(litCount(300, 510, 300, 30) > 0, c.reachesTheTop);
        EXPECT_GT(litCount(400, 165, 100, 20), 0);
    }
}
