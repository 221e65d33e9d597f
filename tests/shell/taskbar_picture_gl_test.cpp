#include "shell/taskbar_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/game_context.h"
#include "render/frame.h"
#include "shell/gl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"

namespace {

using TaskbarPictureGl = GlFixture;

constexpr uint32_t kRgb = 0x00ffffff;

TEST_F(TaskbarPictureGl, ThePictureComesTopRowFirst) {
    // Red over the top right quarter, blue along the bottom left.
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glColor3f(0, 0, 1);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, -0.5f);
    glVertex2f(-1, -0.5f);
    glEnd();
    glFinish();
    uint32_t* picture = readTopDownPicture(window, context, kWidth, kHeight);
    ASSERT_NE(picture, nullptr);
    auto at = [&](int x, int y) { return picture[y * kWidth + x] & kRgb; };
    EXPECT_EQ(at(kWidth - 1, 0), 0xff0000u);
    EXPECT_EQ(at(kWidth * 3 / 4, kHeight / 4), 0xff0000u);
    EXPECT_EQ(at(0, kHeight - 1), 0x0000ffu);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(kWidth - 1, kHeight - 1), 0u);
    std::free(picture);
}

TEST_F(TaskbarPictureGl, AGameFrameShowsItsPanelsOnTheRight) {
    FakePlatform fake;
    fake.glAvailable = true;
    GameContext c;
    initGameContext(c);
    c.glContext = context;
    setRenderState();
    c.viewWidth = kWidth;
    c.viewHeight = kHeight;
    drawFrame(c, false);
    uint32_t* picture = readTopDownPicture(window, context, kWidth, kHeight);
    ASSERT_NE(picture, nullptr);
    // Compare with the frame read the way GL keeps it, bottom row first.
    const auto rgb = readRgb(0, 0, kWidth, kHeight);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 3;
            const uint32_t expected = (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
            if ((picture[size_t(y) * kWidth + size_t(x)] & kRgb) != expected) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The radar panel's green frame hangs from the top right: its left edge runs down
    // column 700 through the picture's first 200 rows.
    int frameRows = 0;
    for (int y = 10; y < 190; ++y) {
        const uint32_t p = picture[size_t(y) * kWidth + 700];
        if (((p >> 8) & 0xff) > 100 && ((p >> 16) & 0xff) < 60) ++frameRows;
    }
    EXPECT_GT(frameRows, 150);
    std::free(picture);
    c.glContext = nullptr;
}

TEST_F(TaskbarPictureGl, TheWindowTakesThePictureAndItsOwnIconBack) {
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    SDL_ClearError();
    CompositeGLBufferIntoWindow(context, ContentRect{0, 0, kHeight, kWidth}, window);
    EXPECT_STREQ(SDL_GetError(), "");
    ASSERT_NE(normalIcon(), nullptr);
    restoreNormalIcon(window);
}

}  // namespace
