/*
 * Renders a Fragment into the GL fixture's framebuffer under an orthographic view 0.1 units wide
 * and centred on the origin. It then samples red levels to check that the fragment fades with age
 * and that draw() places it at its own position. It also checks that draw() leaves no translation
 * on the modelview matrix.
 */
#include <gtest/gtest.h>

#include "objects/fragment.h"
#include "tests/support/gl_fixture.h"

namespace {

class FragmentGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        clearToCloseView();
    }
    // A view 0.1 units wide around the origin.
    void clearToCloseView() {
        resetState();
        glMatrixMode(GL_PROJECTION);
        // With the window 900 pixels wide and 700 high, x = 0 maps to pixel 450 and y = 0 to pixel
        // 350.
        glOrtho(-0.05, 0.05, -0.05, 0.05, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    // The brightest red component in a box around a pixel.
    int brightestAround(int x, int y) {
        // Reads a 21 x 21 box centred on the pixel and compares only every third byte, the red
        // one.
        const auto d = readRgb(x - 10, y - 10, 21, 21);
        int best = 0;
        for (size_t i = 0; i < d.size(); i += 3) best = std::max(best, int(d[i]));
        return best;
    }
};

TEST_F(FragmentGl, IsDrawnWhiteThenGreyThenBlack) {
    struct FadeCase {
        double age;
        int low, high;
    };
    // At 1.5 s the red level is about half of 255; at 3.5 s nothing is drawn.
    const FadeCase kCases[] = {{0.0, 250, 255}, {1.5, 120, 135}, {3.5, 0, 0}};
    for (const auto& c : kCases) {
        clearToCloseView();
        Fragment f(0, 0, 0, 0, 0, 0, 0, 0);
        f.update(c.age);
        f.draw();
        const int b = brightestAround(450, 350);
        EXPECT_GE(b, c.low) << c.age;
        EXPECT_LE(b, c.high) << c.age;
    }
}

TEST_F(FragmentGl, StandsAtItsPositionAndLeavesTheMatrix) {
    Fragment f(0.03f, 0, 0, 0, 0, 0, 0, 0);
    f.draw();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // A zero translation after draw() shows the fragment's move was undone.
    EXPECT_EQ(m[12], 0.0f);
    // x = 0.03 of a view 0.1 wide is pixel 720.
    EXPECT_GT(brightestAround(720, 350), 200);
    EXPECT_EQ(brightestAround(450, 350), 0);
}

}  // namespace
