#include "objects/ghost.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game_context.h"
#include "core/settings.h"
#include "render/frame.h"
#include "render/hud.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "world/world.h"

namespace {

// The main view of a 900 x 700 window and the radar panel right of its top.
constexpr int kViewSize = 700;
constexpr int kPanelLeft = 700;
constexpr int kRadarBottom = 500;
constexpr int kPanelSize = 200;

struct Box {
    int left = 0, bottom = 0, right = -1, top = -1;
    int count = 0;
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

class GhostGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fake.glAvailable = true;
        settings = Settings{};
        lastShownSeconds = 0;
        lastShownScore = 0;
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        c.glContext = &c;  // any non-null handle: the fixture's context is current
        c.viewWidth = kWidth;
        c.viewHeight = kHeight;
        c.fieldOfView = 20.0;
        c.radarRange = 16;
        c.state = Playing;
        c.world = std::make_unique<World>();
        // The player's ship at the origin, looking along +z as a level starts it.
        ship = new YourShip();
        c.world->add(ship);
        c.ship = ship;
    }

    void TearDown() override {
        settings = Settings{};
        c.ship = nullptr;
        c.world.reset();
        c.radarRangeBox.reset();
        c.scoreBox.reset();
        c.timeBox.reset();
        GlFixture::TearDown();
    }

    // A best run that stood still at one point, turned by orientation.
    Ghost* addGhost(Vec3 at, AxisAngle orientation) {
        auto track = std::make_shared<FlightTrack>();
        track->points.push_back(GhostPoint{0.0, at, orientation});
        auto* ghost = new Ghost(track, ship);
        c.world->addBehind(ship, ghost);
        return ghost;
    }

    // Where a point of the World lands in the main view, in GL window pixels.
    std::array<double, 2> projected(Vec3 p) {
        glViewport(0, 0, kViewSize, kViewSize);
        setMainProjection(c);
        setCamera(c, false);
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        return {x, y};
    }

    // The magenta pixels of a rectangle and the box around them.
    Box magenta(int x, int y, int w, int h) {
        const std::vector<unsigned char> rgb = readRgb(x, y, w, h);
        Box b{x + w, y + h, x - 1, y - 1, 0};
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const unsigned char* p = &rgb[size_t(row * w + col) * 3];
                if (!(p[0] > 150 && p[1] < 80 && p[2] > 150)) continue;
                ++b.count;
                b.left = std::min(b.left, x + col);
                b.right = std::max(b.right, x + col);
                b.bottom = std::min(b.bottom, y + row);
                b.top = std::max(b.top, y + row);
            }
        }
        return b;
    }

    FakePlatform fake;
    GameContext c;
    YourShip* ship = nullptr;
};

TEST_F(GhostGl, TheDartIsDrawnWhereTheBestRunsShipProjectsAndItsPointIsOnTheRadar) {
    struct PlaceCase {
        Vec3 at;
    };
    const PlaceCase kCases[] = {{Vec3(0, 0, 6)}, {Vec3(0.3f, -0.2f, 5)}, {Vec3(-0.5f, 0.4f, 8)}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.at.x << " " << k.at.y << " " << k.at.z);
        c.world->clear();
        ship = new YourShip();
        c.world->add(ship);
        c.ship = ship;
        addGhost(k.at, ship->currentOrientation());
        resetState();
        drawFrame(c, false);
        const Box view = magenta(0, 0, kViewSize, kViewSize);
        const auto at = projected(k.at);
        ASSERT_GT(view.count, 10);
        // The dart stands around its point: a tenth of a unit either side, seen from
        // behind at five to eight units (at six, a unit is some 330 pixels).
        EXPECT_LE(view.left, at[0]);
        EXPECT_GE(view.right, at[0]);
        EXPECT_NEAR((view.left + view.right) / 2.0, at[0], 6.0);
        EXPECT_NEAR(view.bottom, at[1], 30.0);
        EXPECT_LT(view.width(), 90);
        // And a magenta point on the radar.
        EXPECT_GT(magenta(kPanelLeft, kRadarBottom, kPanelSize, kPanelSize).count, 0);
    }
}

TEST_F(GhostGl, TheDartPointsWhereTheBestRunsShipLooked) {
    // Seen from behind it is a flat arrowhead, wider than tall; turned to fly across the
    // view it is long from nose to tail.
    addGhost(Vec3(0, 0, 6), ship->currentOrientation());
    resetState();
    drawFrame(c, false);
    const Box behind = magenta(0, 0, kViewSize, kViewSize);

    c.world->clear();
    ship = new YourShip();
    c.world->add(ship);
    c.ship = ship;
    // Turned a quarter about y from the ship's own heading: flying across the view.
    addGhost(Vec3(0, 0, 6), AxisAngle{90.0f, 0.0f, 1.0f, 0.0f});
    resetState();
    drawFrame(c, false);
    const Box across = magenta(0, 0, kViewSize, kViewSize);
    ASSERT_GT(behind.count, 0);
    ASSERT_GT(across.count, 0);
    EXPECT_GT(across.width(), behind.width() + 5);
    // That turn looks along +x, which the player's view shows to the left: the nose,
    // further from the dart's point than its tail, reaches out on the left.
    const auto centre = projected(Vec3(0, 0, 6));
    EXPECT_GT(centre[0] - across.left, across.right - centre[0] + 15);
}

// At the start the best run's ship is where the player's is: the dart would fill the
// view from inside it, and is not drawn until the two part.
TEST_F(GhostGl, TheDartIsNotDrawnWhereItFliesAsOneWithThePlayer) {
    struct NearCase {
        float z;
        bool drawn;
    };
    const NearCase kCases[] = {{0.0f, false}, {0.5f, false}, {-0.9f, false}, {1.2f, true}, {3.0f, true}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.z);
        c.world->clear();
        ship = new YourShip();
        c.world->add(ship);
        c.ship = ship;
        addGhost(Vec3(0, 0, k.z), ship->currentOrientation());
        resetState();
        drawFrame(c, false);
        EXPECT_EQ(magenta(0, 0, kViewSize, kViewSize).count > 0, k.drawn);
    }
}

TEST_F(GhostGl, WithGhostsSwitchedOffNothingOfItIsDrawn) {
    addGhost(Vec3(0, 0, 6), ship->currentOrientation());
    settings.ghosts = 0;
    resetState();
    drawFrame(c, false);
    EXPECT_EQ(magenta(0, 0, kWidth, kHeight).count, 0);
    // The ship's own white point is still on the radar.
    EXPECT_GT(litCount(kPanelLeft, kRadarBottom, kPanelSize, kPanelSize), 0);

    settings.ghosts = 1;
    resetState();
    drawFrame(c, false);
    EXPECT_GT(magenta(0, 0, kViewSize, kViewSize).count, 10);
}

}  // namespace
