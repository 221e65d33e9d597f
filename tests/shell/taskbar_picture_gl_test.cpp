#include "shell/taskbar_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// The window's icon as the X server holds it for the task bar: its size and its pixels
// as 0xAARRGGBB, top row first. Empty when the window has none.
struct WindowIcon {
    long width = 0;
    long height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(long x, long y) const { return pixels[size_t(y * width + x)]; }
};

WindowIcon iconOf(SDL_Window* window) {
    WindowIcon icon;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        const char* driver = SDL_GetCurrentVideoDriver();
        ADD_FAILURE() << "the window is not on an X display (video driver " << (driver != nullptr ? driver : "none")
                      << "): " << SDL_GetError();
        return icon;
    }
    Display* display = info.info.x11.display;
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // A 900 x 700 frame at a quarter of its size needs far fewer than a million values.
    const int got = XGetWindowProperty(display, info.info.x11.window, netWmIcon, 0, 1 << 20, False, XA_CARDINAL,
                                       &type, &format, &count, &remaining, &data);
    if (got == Success && data != nullptr && format == 32 && count >= 2 && remaining == 0) {
        // Xlib hands 32-bit values over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        const unsigned long width = values[0], height = values[1];
        if (width > 0 && height > 0 && width <= count && height <= count && count == 2 + width * height) {
            icon.width = long(width);
            icon.height = long(height);
            for (unsigned long i = 2; i < count; ++i) icon.pixels.push_back(uint32_t(values[i]));
        } else {
            ADD_FAILURE() << "an icon of " << width << " x " << height << " with " << count - 2 << " pixels";
        }
    }
    if (data != nullptr) XFree(data);
    return icon;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// The window's icon can only be seen on the X display. A busy X server now and then turns
// a connection away, and SDL then quietly opens its window off screen, where it has no
// icon: such a window is closed and opened again on the display.
class TaskbarIconGl : public GlFixture {
protected:
    static constexpr int kAttempts = 20;

    void SetUp() override {
        for (int attempt = 1;; ++attempt) {
            GlFixture::SetUp();
            if (HasFatalFailure() || onX11() || attempt == kAttempts) return;
            GlFixture::TearDown();
            context = nullptr;
            window = nullptr;
            SDL_Delay(20);
        }
    }
};

TEST_F(TaskbarIconGl, TheWindowTakesThePictureAndItsOwnIconBack) {
    ASSERT_TRUE(onX11()) << "no window on the X display after " << kAttempts << " attempts";
    // Green, with red over the top right quarter and blue along the bottom of the left half.
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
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
    CompositeGLBufferIntoWindow(context, ContentRect{0, 0, kHeight, kWidth}, window);

    // A quarter of the frame each way, upright and opaque.
    const WindowIcon picture = iconOf(window);
    ASSERT_EQ(picture.width, kWidth / 4);
    ASSERT_EQ(picture.height, kHeight / 4);
    struct PixelCase {
        long x, y;
        uint32_t argb;
    };
    const PixelCase kPicture[] = {
        {5, 5, 0xff00ff00},    {110, 40, 0xff00ff00}, {120, 40, 0xffff0000}, {220, 5, 0xffff0000},
        {220, 80, 0xffff0000}, {220, 95, 0xff00ff00}, {5, 125, 0xff00ff00},  {5, 140, 0xff0000ff},
        {105, 170, 0xff0000ff}, {120, 170, 0xff00ff00},
    };
    for (const auto& p : kPicture) {
        EXPECT_EQ(picture.at(p.x, p.y), p.argb)
            << "at " << p.x << ", " << p.y << ": " << std::hex << picture.at(p.x, p.y) << " for " << p.argb;
    }

    ASSERT_NE(normalIcon(), nullptr);
    restoreNormalIcon(window);
    const WindowIcon own = iconOf(window);
    ASSERT_EQ(own.width, 64);
    ASSERT_EQ(own.height, 64);
    // The green ring on nothing: clear in its middle and its corners, solid on the ring.
    EXPECT_EQ(own.at(32, 32) >> 24, 0u);
    EXPECT_EQ(own.at(0, 0) >> 24, 0u);
    EXPECT_EQ(own.at(63, 63) >> 24, 0u);
    EXPECT_EQ(own.at(56, 32), 0xff00ff40u);
    EXPECT_EQ(own.at(32, 7), 0xff00ff40u);
    // Every pixel as the game made its icon.
    const SDL_Surface* made = normalIcon();
    ASSERT_EQ(made->format->format, SDL_PIXELFORMAT_ARGB8888);
    int differing = 0;
    for (int y = 0; y < 64; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(made->pixels) + y * made->pitch);
        for (int x = 0; x < 64; ++x) differing += own.at(x, y) != row[x] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
