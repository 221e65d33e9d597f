#include "render/frame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "objects/your_ship.h"
#include "render/gl_errors.h"
#include "render/hud.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/probe_object.h"
#include "world/world.h"

namespace {

constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 8;
constexpr int kGlyphAdvance = 7;

// The panels' bottom rows in GL window coordinates for a 900 x 700 window.
constexpr int kPanelLeft = 700;
constexpr int kRadarBottom = 500;
constexpr int kGaugeBottom = 300;
constexpr int kStatusBottom = 100;

class FrameGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fake.glAvailable = true;
        programStart = 0;
        errorLine[0] = '\0';
        errorTime = 0.0f;
        lastShownSeconds = 0;
        lastShownScore = 0;
        setRenderState();
        buildBlockFont();

        context.glContext = &context;  // any non-null handle: the fixture's context is current
        context.viewWidth = kWidth;
        context.viewHeight = kHeight;
        context.fieldOfView = 20.0;
        context.radarRange = 128;
        context.state = Menu;
        context.world = std::make_unique<World>();
        context.boldFontBase = fontBase;
        makePanelLabels(context);
    }

    void TearDown() override {
        errorLine[0] = '\0';
        if (fontBase != 0) glDeleteLists(fontBase, 256);
        // The labels' display lists belong to the fixture's context: release them first.
        releasePanelLabels(context);
        context.world.reset();
        GlFixture::TearDown();
    }

    // What the window's GL setup leaves for every frame.
    void setRenderState() {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        const GLfloat fogColour[4] = {0, 0, 0, 0.5f};
        glFogfv(GL_FOG_COLOR, fogColour);
        glFogf(GL_FOG_START, 50);
        glFogf(GL_FOG_END, 100);
        glDisable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glShadeModel(GL_FLAT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glFrontFace(GL_CCW);
        glClearColor(0, 0, 0, 0);
    }

    // A stand-in for the bold bitmap font: every character a solid 6 x 8 block, so the
    // message lines show as bars whose colour and place can be read back.
    void buildBlockFont() {
        const GLubyte rows[kGlyphHeight] = {0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        fontBase = glGenLists(256);
        for (int code = 0; code < 256; ++code) {
            glNewList(fontBase + code, GL_COMPILE);
            glBitmap(kGlyphWidth, kGlyphHeight, 0, 0, kGlyphAdvance, 0, rows);
            glEndList();
        }
    }

    YourShip& addShip() {
        ship = std::make_unique<YourShip>();
        context.ship = ship.get();
        return *ship;
    }

    // Lit in green on one side or the other of a pixel boundary: a line on the boundary
    // may land in either column (or row), and smoothing spreads it over both.
    bool greenAcrossColumn(int x, int y) {
        const auto a = pixel(x - 1, y);
        const auto b = pixel(x < kWidth ? x : x - 1, y);
        return std::max(a[1], b[1]) > 100 && std::max(a[0], b[0]) < 40;
    }
    bool greenAcrossRow(int x, int y) {
        const auto a = pixel(x, y - 1);
        const auto b = pixel(x, y < kHeight ? y : y - 1);
        return std::max(a[1], b[1]) > 100 && std::max(a[0], b[0]) < 40;
    }
    // Counts the samples along a boundary that show the green line.
    int greenColumnSamples(int x, int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y < toY; y += 7) n += greenAcrossColumn(x, y) ? 1 : 0;
        return n;
    }
    int greenRowSamples(int y, int fromX, int toX) {
        int n = 0;
        for (int x = fromX; x < toX; x += 7) n += greenAcrossRow(x, y) ? 1 : 0;
        return n;
    }
    static int samplesBetween(int from, int to) { return (to - from + 6) / 7; }

    // Lit pixels of a rectangle as a mask, for comparing drawn patterns.
    std::vector<bool> litMask(int x, int y, int w, int h) {
        const auto d = readRgb(x, y, w, h);
        std::vector<bool> mask(size_t(w) * size_t(h));
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = d[3 * i] > 40 || d[3 * i + 1] > 40 || d[3 * i + 2] > 40;
        return mask;
    }

    // Pixels whose colour is mostly red (the error line) or white (the event line).
    int redCount(int x, int y, int w, int h, int minRed) {
        const auto d = readRgb(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) n += (d[i] >= minRed && d[i + 1] < d[i] / 2) ? 1 : 0;
        return n;
    }
    int whiteCount(int x, int y, int w, int h, int minLevel = 200) {
        const auto d = readRgb(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) n += (d[i] > minLevel && d[i + 1] > minLevel && d[i + 2] > minLevel) ? 1 : 0;
        return n;
    }
    int maxRed(int x, int y, int w, int h) {
        const auto d = readRgb(x, y, w, h);
        int m = 0;
        for (size_t i = 0; i < d.size(); i += 3) m = std::max(m, int(d[i]));
        return m;
    }

    // The band of message line n (1 = top) in GL rows: the glyphs stand on a baseline
    // 12 x n pixels below the top of the main view.
    static int lineBottom(int n) { return kHeight - 12 * n; }

    FakePlatform fake;
    GameContext context;
    std::unique_ptr<YourShip> ship;
    GLuint fontBase = 0;
};

TEST_F(FrameGl, PanelsAreFramedInGreenAtTheirPlaces) {
    drawFrame(context, true);
    EXPECT_EQ(fake.swaps, 1);

    // Radar, gauge and status panels: 200 x 200 each, hanging from the top edge.
    for (int bottom : {kRadarBottom, kGaugeBottom, kStatusBottom}) {
        SCOPED_TRACE(bottom);
        const int top = bottom + 200;
        EXPECT_EQ(greenColumnSamples(kPanelLeft, bottom + 3, top - 3), samplesBetween(bottom + 3, top - 3));
        EXPECT_EQ(greenColumnSamples(kWidth, bottom + 3, top - 3), samplesBetween(bottom + 3, top - 3));
        EXPECT_EQ(greenRowSamples(bottom, kPanelLeft + 3, kWidth - 3), samplesBetween(kPanelLeft + 3, kWidth - 3));
        EXPECT_EQ(greenRowSamples(top, kPanelLeft + 3, kWidth - 3), samplesBetween(kPanelLeft + 3, kWidth - 3));
    }
    // The credits panel has no frame, and nothing stands outside the frames' lines.
    EXPECT_EQ(greenColumnSamples(kWidth, 5, kStatusBottom - 5), 0);
    EXPECT_EQ(litCount(kPanelLeft + 3, kGaugeBottom + 3, 194, 150), 0);
    EXPECT_EQ(litCount(kPanelLeft + 3, kRadarBottom + 3, 194, 150), 0);

    // The main view's border: its left and bottom edges lie on the window's.
    EXPECT_EQ(greenColumnSamples(1, 3, kHeight - 3), samplesBetween(3, kHeight - 3));
    EXPECT_EQ(greenRowSamples(1, 3, kPanelLeft - 3), samplesBetween(3, kPanelLeft - 3));
    EXPECT_EQ(greenRowSamples(kHeight, 3, kPanelLeft - 3), samplesBetween(3, kPanelLeft - 3));
    EXPECT_EQ(litCount(5, 5, 690, 690), 0);
}

TEST_F(FrameGl, StatusAndCreditsLabelsDrawInsideTheirPanels) {
    drawFrame(context, false);
    EXPECT_EQ(fake.swaps, 0);
    // The gauge words across the top of the gauge panel.
    EXPECT_GT(litCount(kPanelLeft + 5, kGaugeBottom + 170, 190, 25), 30);
    // "LEVEL 1" at the top of the status panel, the time near its foot.
    EXPECT_GT(litCount(kPanelLeft + 5, kStatusBottom + 170, 190, 25), 30);
    EXPECT_GT(litCount(kPanelLeft + 5, kStatusBottom + 22, 190, 25), 10);
    // The credits: one address in each half of the 100-pixel panel.
    EXPECT_GT(litCount(kPanelLeft + 5, 52, 190, 45), 30);
    EXPECT_GT(litCount(kPanelLeft + 5, 3, 190, 45), 30);
}

TEST_F(FrameGl, RangeCounterStandsAtTheFootOfTheRadarOnceMade) {
    drawFrame(context, true);
    const int before = litCount(kPanelLeft + 5, kRadarBottom + 5, 190, 25);
    EXPECT_EQ(before, 0);
    updateRadarRangeLabel(context);
    drawFrame(context, true);
    EXPECT_GT(litCount(kPanelLeft + 5, kRadarBottom + 5, 190, 25), 10);
}

// The band of the radar panel where the view's label stands.
struct Band {
    int x = kPanelLeft + 5, y = kRadarBottom + 165, w = 190, h = 30;
};

TEST_F(FrameGl, RadarLabelMatchesTheShipsView) {
    const Band band;
    auto alone = [&](TextBox& label) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(kPanelLeft, kRadarBottom, 200, 200);
        label.draw();
        return litMask(band.x, band.y, band.w, band.h);
    };
    const auto rear = alone(*context.radarRearLabel);
    const auto top = alone(*context.radarTopLabel);
    const auto side = alone(*context.radarSideLabel);
    ASSERT_NE(rear, top);
    ASSERT_NE(top, side);
    ASSERT_NE(rear, side);

    // Without a ship the radar counts as seen from the top.
    drawFrame(context, true);
    EXPECT_EQ(litMask(band.x, band.y, band.w, band.h), top);

    struct ViewCase {
        int view;
        const std::vector<bool>* label;
    };
    const ViewCase kCases[] = {{RadarTop, &top}, {RadarSide, &side}, {RadarRear, &rear}};
    YourShip& s = addShip();
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.view);
        ASSERT_EQ(s.radarView(), c.view);
        drawFrame(context, true);
        EXPECT_EQ(litMask(band.x, band.y, band.w, band.h), *c.label);
        s.nextRadarView();
    }
}

TEST_F(FrameGl, GaugesAreDrawnOnlyWithAShip) {
    drawFrame(context, true);
    EXPECT_EQ(redCount(kPanelLeft, kGaugeBottom, 200, 200, 100), 0);
    addShip();
    drawFrame(context, true);
    // The full shot-energy bar is red, left of the panel's middle.
    EXPECT_GT(redCount(kPanelLeft + 25, kGaugeBottom + 15, 40, 150, 100), 50);
}

TEST_F(FrameGl, SightOnlyWhilePlayingWithTheShipInPlay) {
    struct SightCase {
        int state;
        bool ship;
        double secondsSinceDestroyed;  // negative: not destroyed
        bool sight;
    };
    const SightCase kCases[] = {
        {Playing, true, -1, true},        {Paused, true, -1, false},       {AwaitingClick, true, -1, false},
        {Menu, true, -1, false},          {Playing, false, -1, false},     {Playing, true, 1.5, true},
        {Playing, true, 2.5, false},
    };
    for (const SightCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " ship " << c.ship << " destroyed "
                                        << c.secondsSinceDestroyed);
        context.ship = nullptr;
        ship.reset();
        if (c.ship) {
            YourShip& s = addShip();
            if (c.secondsSinceDestroyed >= 0) {
                s.hit();
                s.update(c.secondsSinceDestroyed);
            }
        }
        context.state = c.state;
        drawFrame(context, true);
        // Two 10-pixel strokes 5 pixels either side of the main view's centre (350, 350).
        const int atLeft = litCount(343, 343, 4, 14);
        const int atRight = litCount(353, 343, 4, 14);
        if (c.sight) {
            EXPECT_GE(atLeft, 8);
            EXPECT_GE(atRight, 8);
        } else {
            EXPECT_EQ(atLeft + atRight, 0);
        }
        EXPECT_EQ(litCount(348, 343, 4, 14), 0);
    }
}

TEST_F(FrameGl, GlErrorShowsAsARedLineThatFadesOverTenSeconds) {
    fake.advanceSeconds(100.0);
    glEnable(0xFFFF);  // not a capability: the next check finds an error
    drawFrame(context, true);
    const std::string shown = errorLine;
    EXPECT_EQ(shown.rfind("Error: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("(at time: 100.0 secs)"), std::string::npos) << shown;
    ASSERT_EQ(fake.debugLines.size(), 1u);
    EXPECT_EQ(fake.debugLines[0], shown);

    // Only the error line: it stands on line 1, in full red.
    const int glyphs = int(shown.size());
    EXPECT_GT(redCount(10, lineBottom(1), glyphs * kGlyphAdvance, kGlyphHeight, 240), glyphs * 30);
    EXPECT_EQ(litCount(10, lineBottom(2), 200, kGlyphHeight), 0);

    // Half-way through it is drawn at half strength.
    fake.advanceSeconds(5.0);
    drawFrame(context, true);
    const int halfRed = maxRed(10, lineBottom(1), glyphs * kGlyphAdvance, kGlyphHeight);
    EXPECT_GT(halfRed, 100);
    EXPECT_LT(halfRed, 160);
    EXPECT_EQ(errorLine, shown);

    // The first frame after 10 s draws it with nothing left and empties it.
    fake.advanceSeconds(5.5);
    drawFrame(context, true);
    EXPECT_EQ(errorLine[0], '\0');
    EXPECT_EQ(litCount(10, lineBottom(1), glyphs * kGlyphAdvance, kGlyphHeight), 0);
    drawFrame(context, true);
    EXPECT_EQ(litCount(10, lineBottom(1), glyphs * kGlyphAdvance, kGlyphHeight), 0);
}

TEST_F(FrameGl, EventLineComesFirstAndTheErrorLineBelowIt) {
    fake.advanceSeconds(20.0);
    strcpy(context.eventMessage, "Event: Display Change at 20.0 secs");
    context.eventMessageTime = secondsSinceStart();
    const int eventWidth = int(strlen(context.eventMessage)) * kGlyphAdvance;
    drawFrame(context, true);
    EXPECT_GT(whiteCount(10, lineBottom(1), eventWidth, kGlyphHeight), eventWidth * 4);
    EXPECT_EQ(litCount(10, lineBottom(2), eventWidth, kGlyphHeight), 0);

    fake.advanceSeconds(5.0);
    reportError("test");
    drawFrame(context, true);
    // Half-way through its 10 s the event line is at half strength.
    EXPECT_GT(whiteCount(10, lineBottom(1), eventWidth, kGlyphHeight, 100), eventWidth * 4);
    EXPECT_EQ(whiteCount(10, lineBottom(1), eventWidth, kGlyphHeight, 160), 0);
    EXPECT_GT(redCount(10, lineBottom(2), 100, kGlyphHeight, 200), 300);
    EXPECT_EQ(redCount(10, lineBottom(1), eventWidth, kGlyphHeight, 100), 0);

    // The event line goes after its 10 s while the later error line stays.
    fake.advanceSeconds(5.5);
    drawFrame(context, true);
    EXPECT_EQ(context.eventMessage[0], '\0');
    EXPECT_STREQ(errorLine, "Error: test(at time: 25.0 secs)");
    drawFrame(context, true);
    EXPECT_GT(redCount(10, lineBottom(1), 100, kGlyphHeight, 80), 300);
    EXPECT_EQ(whiteCount(10, lineBottom(1), eventWidth, kGlyphHeight), 0);
}

TEST_F(FrameGl, MainProjectionIsASquareFrustumFromTheFieldOfView) {
    // Near plane 0.2 and far plane 100: the frustum's half side at the near plane is
    // 0.2 tan(fov / 2), worked out by hand.
    struct FrustumCase {
        double fieldOfView;
        double halfSide;
    };
    const FrustumCase kCases[] = {{20.0, 0.0352654}, {40.0, 0.0727940}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fieldOfView);
        context.fieldOfView = c.fieldOfView;
        drawFrame(context, true);
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        // A symmetric frustum scales x and y by near / half side alike.
        EXPECT_NEAR(0.2 / m[0], c.halfSide, 1e-6);
        EXPECT_NEAR(0.2 / m[5], c.halfSide, 1e-6);
        EXPECT_NEAR(m[8], 0.0, 1e-9);
        EXPECT_NEAR(m[9], 0.0, 1e-9);
        // -(far + near) / (far - near) and -2 far near / (far - near).
        EXPECT_NEAR(m[10], -1.0040080, 1e-6);
        EXPECT_NEAR(m[11], -1.0, 1e-9);
        EXPECT_NEAR(m[14], -0.4008016, 1e-6);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], kWidth - 200);
        EXPECT_EQ(viewport[3], kHeight);
    }
}

TEST_F(FrameGl, CameraFollowsTheShipAndIsIdentityWithout) {
    setCamera(context, false);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;

    YourShip& s = addShip();
    s.setPosition(Vec3(1, 2, 3));
    setCamera(context, false);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // 180 degrees about y, after moving the ship to the origin: (1, 2, 3) lands at 0.
    const float p[3] = {1, 2, 3};
    for (int row = 0; row < 3; ++row) {
        const float v = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
        EXPECT_NEAR(v, 0.0f, 1e-5f) << row;
    }
    EXPECT_NEAR(m[0], -1.0f, 1e-5f);
    EXPECT_NEAR(m[10], -1.0f, 1e-5f);
}

TEST_F(FrameGl, NothingIsDrawnWithoutAContext) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);

    context.glContext = nullptr;
    drawFrame(context, true);
    EXPECT_EQ(fake.swaps, 0);
    EXPECT_EQ(pixel(450, 350)[2], 255);

    EXPECT_EQ(errorLine[0], '\0');

    // A context that cannot be made current loses the frame, and the error line and the
    // debug output say so in the window system's words, once for as long as it lasts.
    context.glContext = &context;
    fake.glAvailable = false;
    fake.advanceSeconds(3.0);
    fake.windowSystemError = "the context is gone";
    drawFrame(context, true);
    EXPECT_EQ(fake.swaps, 0);
    EXPECT_EQ(pixel(450, 350)[2], 255);
    EXPECT_STREQ(errorLine, "Error: the context is gone(at time: 3.0 secs)");
    ASSERT_EQ(fake.debugLines.size(), 1u);
    EXPECT_EQ(fake.debugLines[0], errorLine);
    drawFrame(context, true);
    EXPECT_EQ(fake.debugLines.size(), 1u);

    fake.glAvailable = true;
    drawFrame(context, true);
    EXPECT_EQ(fake.swaps, 1);
    EXPECT_EQ(pixel(450, 350)[2], 0);

    // Lost again later, it is told again; without the window system's words, in the game's.
    fake.glAvailable = false;
    drawFrame(context, true);
    ASSERT_EQ(fake.debugLines.size(), 2u);
    EXPECT_EQ(std::string(errorLine).rfind("Error: cannot make the drawing context current(at time: ", 0), 0u)
        << errorLine;
    errorLine[0] = '\0';
}

TEST_F(FrameGl, FrameLeavesTheRenderStateAsTheGameExpects) {
    addShip();
    context.state = Playing;
    strcpy(context.eventMessage, "Event");
    drawFrame(context, true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(errorLine[0], '\0');
}

TEST_F(FrameGl, BitmapTextCallsOneGlyphPerByteAndNothingWithoutAFont) {
    glColor3f(1, 1, 1);
    glRasterPos2f(-0.9f, -0.9f);
    drawBitmapText("ABC", 0);
    EXPECT_EQ(litCount(0, 0, 200, 60), 0);

    glColor3f(1, 1, 1);
    glRasterPos2f(-1, -1);  // the window's bottom-left corner
    drawBitmapText("ABCD", fontBase);
    EXPECT_EQ(litCount(0, 0, 200, 60), 4 * kGlyphWidth * kGlyphHeight);
    EXPECT_TRUE(isLit(3 * kGlyphAdvance + kGlyphWidth - 1, kGlyphHeight - 1));
    EXPECT_FALSE(isLit(4 * kGlyphAdvance, 0));
}

TEST_F(FrameGl, TheRadarShowsWhatLiesInsideItsCubeOfHalfWidthR) {
    // Without a ship the radar camera is the identity, so a point's place in the World
    // is its place in the radar's cube of -R..R on all three axes.
    struct RadarCase {
        int range;
        Vec3 at;
        bool shown;
    };
    const RadarCase kCases[] = {
        {2, Vec3(1.5f, 0, 0), true},       {2, Vec3(3, 0, 0), false},        {2, Vec3(0, -1.5f, 0), true},
        {2, Vec3(0, -3, 0), false},        {2, Vec3(1, 1, 1.5f), true},      {2, Vec3(1, 1, 3), false},
        {2, Vec3(1, 1, -3), false},        {512, Vec3(400, 0, 0), true},     {512, Vec3(600, 0, 0), false},
        {512, Vec3(-400, 300, -500), true}, {512, Vec3(-400, 300, 600), false},
    };
    for (const RadarCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "R " << c.range << " at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
        context.world->clear();
        context.world->add(new Probe(CategoryMine, c.at, 1.0));
        context.radarRange = c.range;
        drawFrame(context, false);
        // Where the point falls in the panel's square if it is drawn at all.
        const float x = std::clamp(c.at.x / float(c.range), -0.95f, 0.95f);
        const float y = std::clamp(c.at.y / float(c.range), -0.95f, 0.95f);
        const int px = kPanelLeft + int((x + 1) * 100);
        const int py = kRadarBottom + int((y + 1) * 100);
        EXPECT_EQ(whiteCount(px - 3, py - 3, 7, 7) > 0, c.shown);
    }
}

}  // namespace
