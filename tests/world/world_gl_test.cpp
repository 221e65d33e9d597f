#include <gtest/gtest.h>

#include "tests/support/gl_fixture.h"
#include "world/vec3.h"

using WireSphereGl = GlFixture;

TEST_F(WireSphereGl, DrawsBandsAroundItsPositionAndLeavesTheMatrix) {
    glColor3f(1, 0, 0);
    drawWireSphere(Vec3(0.5f, 0, 0), Vec3(0, 0, 0), 0.2, 8, GL_LINE_STRIP);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    // The sphere stands around x = 0.5 in NDC (pixel 675 of 900), not at the centre.
    EXPECT_GT(litCount(640, 320, 70, 60), 20);
    EXPECT_EQ(litCount(400, 300, 100, 100), 0);
}
