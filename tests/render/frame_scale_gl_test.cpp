// The frame at other sizes of the game area: twice the height gives today's picture at
// twice the size, and a wide window keeps a gate round.
#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/game_context.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "render/frame.h"
#include "render/gl_errors.h"
#include "render/hud.h"
#include "render/text_box.h"
#include "shell/gl_context.h"
#include "tests/support/fake_platform.h"
#include "world/world.h"

namespace {

// A picture of the game area: RGB rows, bottom row first, as GL reads them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    bool lit(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] > 40 || p[1] > 40 || p[2] > 40;
    }
    bool green(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[1] > 100 && p[0] < 60 && p[2] < 60;
    }
};

// Draws one frame of the record into a hidden window of the game area's size.
class ScaledFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fake.glAvailable = true;
        errorLine[0] = '\0';
        lastShownSeconds = 0;
        lastShownScore = 0;
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // The record at this size: the panels of a new window, the radar zoomed in, and a
    // ship in flight with a gate straight ahead of it.
    Picture draw(int width, int height) {
        Picture picture;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_Window* window = SDL_CreateWindow("scaled", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        if (window == nullptr) return picture;
        SDL_GLContext gl = SDL_GL_CreateContext(window);
        EXPECT_NE(gl, nullptr) << SDL_GetError();
        if (gl == nullptr) {
            SDL_DestroyWindow(window);
            return picture;
        }
        SDL_GL_MakeCurrent(window, gl);
        setRenderState();
        {
            GameContext c;
            c.glContext = gl;
            c.fieldOfView = 20.0;
            c.viewWidth = width;
            c.viewHeight = height;
            c.radarRange = 64;
            c.state = Playing;
            c.world = std::make_unique<World>();
            makePanelLabels(c);
            updateRadarRangeLabel(c);
            auto* ship = new YourShip;
            c.world->add(ship);
            c.ship = ship;
            c.world->add(new WayGate(0, 0, 20, 0, 0, 0, 1.5f, 16));
            drawFrame(c, false);
            picture.width = width;
            picture.height = height;
            picture.rgb.resize(size_t(width) * size_t(height) * 3);
            glFinish();
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
            EXPECT_EQ(errorLine[0], '\0') << errorLine;
            // The labels and the World hold display lists of this context.
            c.world.reset();
            c.ship = nullptr;
            releasePanelLabels(c);
        }
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
        return picture;
    }

    // The green pixels of the main view's gate, as a bounding box.
    struct Box {
        int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    };
    static Box greenBox(const Picture& p, int x0, int y0, int x1, int y1) {
        Box b;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!p.green(x, y)) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.bottom = std::min(b.bottom, y);
                b.top = std::max(b.top, y);
            }
        }
        return b;
    }

    FakePlatform fake;
};

TEST_F(ScaledFrame, TwiceTheHeightIsTheSamePictureAtTwiceTheSize) {
    const Picture small = draw(900, 700);
    const Picture big = draw(1800, 1400);
    ASSERT_EQ(small.width, 900);
    ASSERT_EQ(big.width, 1800);

    // Pixel by pixel, what is lit at 900 x 700 is lit in the 2 x 2 pixels it became, and
    // what is lit at twice the size lies at most a pixel beside something lit at 900 x 700
    // (a line twice as wide, smoothed, spills over into the next pixels).
    auto bigLit = [&](int x, int y) {
        return big.lit(2 * x, 2 * y) || big.lit(2 * x + 1, 2 * y) || big.lit(2 * x, 2 * y + 1) ||
               big.lit(2 * x + 1, 2 * y + 1);
    };
    auto smallLitNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < 900 && ny < 700 && small.lit(nx, ny)) return true;
            }
        }
        return false;
    };
    int litSmall = 0, missing = 0, stray = 0;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 900; ++x) {
            const bool a = small.lit(x, y);
            litSmall += a ? 1 : 0;
            if (a && !bigLit(x, y)) ++missing;
            if (!a && bigLit(x, y) && !smallLitNear(x, y)) ++stray;
        }
    }
    EXPECT_GT(litSmall, 5000);
    EXPECT_LE(missing, litSmall / 100);
    EXPECT_LE(stray, litSmall / 100);

    // The panel column's frames stand at twice their places: its left edge at x 700 and
    // 1400, the panels' edges at 200, 400 and 600 pixels from the top, doubled.
    for (int y : {150, 350, 550}) {
        EXPECT_TRUE(small.green(699, y) || small.green(700, y)) << y;
        EXPECT_TRUE(big.green(1399, 2 * y) || big.green(1400, 2 * y)) << y;
        EXPECT_FALSE(big.lit(1300, 2 * y));
    }
    for (int top : {200, 400, 600}) {
        const int y = 700 - top;
        EXPECT_TRUE(small.green(800, y) || small.green(800, y - 1)) << top;
        EXPECT_TRUE(big.green(1600, 2 * y) || big.green(1600, 2 * y - 1)) << top;
    }
    // The sight: two strokes 5 pixels either side of the main view's middle at 700 x 700,
    // 10 either side at 1400 x 1400, and twice as long.
    auto strokes = [](const Picture& p, int centre, int half) {
        int lit = 0;
        for (int y = centre - half; y <= centre + half; ++y) lit += (p.lit(centre - half, y) ? 1 : 0) + (p.lit(centre + half, y) ? 1 : 0);
        return lit;
    };
    EXPECT_GE(strokes(small, 350, 5), 16);
    EXPECT_GE(strokes(big, 700, 10), 36);
    // The labels: "LEVEL 1" and the others are as much ink, twice as wide and twice as high.
    const Box smallLabels = greenBox(small, 705, 105, 895, 295);
    const Box bigLabels = greenBox(big, 1410, 210, 1790, 590);
    EXPECT_NEAR(bigLabels.left, 2 * smallLabels.left, 2);
    EXPECT_NEAR(bigLabels.right, 2 * smallLabels.right, 2);
    EXPECT_NEAR(bigLabels.top, 2 * smallLabels.top, 2);
    EXPECT_NEAR(bigLabels.bottom, 2 * smallLabels.bottom, 2);
}

TEST_F(ScaledFrame, AGateStraightAheadIsRoundInAWideWindow) {
    struct ShapeCase {
        int width, height;
    };
    for (const ShapeCase& s : {ShapeCase{900, 700}, ShapeCase{1600, 700}, ShapeCase{700, 900}}) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        const Picture p = draw(s.width, s.height);
        ASSERT_EQ(p.width, s.width);
        const int panel = int(200.0 * s.height / 700.0 + 0.5);
        // Inside the main view's border.
        const Box gate = greenBox(p, 4, 4, s.width - panel - 4, s.height - 4);
        ASSERT_GE(gate.right, 0);
        const int across = gate.right - gate.left;
        const int up = gate.top - gate.bottom;
        EXPECT_GT(up, 100);
        EXPECT_NEAR(across, up, 2);
    }
}

}  // namespace
