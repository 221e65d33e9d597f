#include "shell/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "render/gl_errors.h"
#include "render/multisample.h"
#include "shell/bitmap_font.h"
#include "shell/sdl_platform.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "world/world.h"

namespace {

// The main frustum's x scale for the game's 20 degree field of view: near / t.
double mainFrustumScale() { return 0.2 / (0.2 * std::tan(20.0 * 0.0174532925 / 2)); }

class GlContextGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fake.glAvailable = true;
        programStart = 0;
        errorLine[0] = '\0';
        context.fieldOfView = 20.0;
    }
    void TearDown() override {
        errorLine[0] = '\0';
        GlFixture::TearDown();
    }

    // The projection matrix after loading an identity into it, so a test sees whether
    // the code under test loaded the main projection again.
    void spoilProjection() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    // The main projection's vertical scale, which the field of view alone sets.
    double projectionScale() {
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        return m[5];
    }
    // Across, the main view's shape: width / height of the view left of the panels.
    double projectionAspect() {
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        return m[5] / m[0];
    }

    FakePlatform fake;
    GameContext context;
};

TEST_F(GlContextGl, SetViewRectBeforeTheContextExistsChangesNothing) {
    context.viewWidth = 900;
    context.viewHeight = 700;
    spoilProjection();
    EXPECT_EQ(setViewRect(&context, 0, 0, 800, 600), kParameterError);
    EXPECT_EQ(context.viewWidth, 900);
    EXPECT_EQ(context.viewHeight, 700);
    EXPECT_DOUBLE_EQ(projectionScale(), 1.0);
    EXPECT_EQ(setViewRect(nullptr, 0, 0, 800, 600), kParameterError);
}

TEST_F(GlContextGl, SetViewRectKeepsTheSizeInWholePixelsAndReloadsTheMainProjection) {
    struct RectCase {
        float width, height;
        int32_t keptWidth, keptHeight;
        double aspect;  // of the main view: the panel column is 200 pixels a 700 high
    };
    const RectCase kCases[] = {
        {800, 600, 800, 600, (800.0 - 171.0) / 600.0},
        {900.9f, 700.5f, 900, 700, 1.0},
        {1600, 700, 1600, 700, 2.0},
        {200, 1, 200, 1, 200.0},
    };
    context.glContext = &context;  // any non-null handle: the fixture's context is current
    for (const RectCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        spoilProjection();
        EXPECT_EQ(setViewRect(&context, 0, 0, c.width, c.height), kNoError);
        EXPECT_EQ(context.viewWidth, c.keptWidth);
        EXPECT_EQ(context.viewHeight, c.keptHeight);
        EXPECT_EQ(context.viewX, 0.0f);
        EXPECT_EQ(context.viewY, 0.0f);
        EXPECT_NEAR(projectionScale(), mainFrustumScale(), 1e-4);
        EXPECT_NEAR(projectionAspect(), c.aspect, 1e-4);
    }
}

TEST_F(GlContextGl, ADisplayChangeShowsOnTheEventLineAndRefitsTheView) {
    context.glContext = &context;
    fake.advanceSeconds(12.34);
    spoilProjection();
    onWindowDisplayChanged(&context, 800, 600);
    EXPECT_STREQ(context.eventMessage, "Event: Display Change at 12.3 secs");
    EXPECT_FLOAT_EQ(context.eventMessageTime, 12.34f);
    EXPECT_EQ(context.viewWidth, 800);
    EXPECT_EQ(context.viewHeight, 600);
    EXPECT_NEAR(projectionScale(), mainFrustumScale(), 1e-4);
    EXPECT_EQ(fake.redraws, 1);

    // Without a GL context the line is still written; the view waits for the context.
    GameContext early;
    fake.advanceSeconds(1.0);
    onWindowDisplayChanged(&early, 640, 480);
    EXPECT_STREQ(early.eventMessage, "Event: Display Change at 13.3 secs");
    EXPECT_EQ(early.viewWidth, 0);

    // Without a record nothing happens.
    onWindowDisplayChanged(nullptr, 640, 480);
    EXPECT_EQ(fake.redraws, 2);
}

TEST_F(GlContextGl, TheRenderStateIsTheOneTheFramesRelyOn) {
    glClearColor(1, 1, 1, 1);
    glEnable(GL_POINT_SMOOTH);
    glShadeModel(GL_SMOOTH);
    glFrontFace(GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    setRenderState();

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint i = 0;
    glGetIntegerv(GL_FOG_MODE, &i);
    EXPECT_EQ(i, GL_LINEAR);
    glGetIntegerv(GL_FOG_HINT, &i);
    EXPECT_EQ(i, GL_DONT_CARE);
    glGetIntegerv(GL_SHADE_MODEL, &i);
    EXPECT_EQ(i, GL_FLAT);
    glGetIntegerv(GL_FRONT_FACE, &i);
    EXPECT_EQ(i, GL_CCW);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
    GLfloat f = 0, colour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_FOG_START, &f);
    EXPECT_FLOAT_EQ(f, 50.0f);
    glGetFloatv(GL_FOG_END, &f);
    EXPECT_FLOAT_EQ(f, 100.0f);
    glGetFloatv(GL_FOG_DENSITY, &f);
    EXPECT_FLOAT_EQ(f, 0.2f);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    for (float c : colour) EXPECT_FLOAT_EQ(c, 0.0f);

    // A white quad halfway between fog start and end comes out half dark.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 0, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, -75);
    glVertex3f(0.5f, -0.5f, -75);
    glVertex3f(0.5f, 0.5f, -75);
    glVertex3f(-0.5f, 0.5f, -75);
    glEnd();
    const auto p = pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(p[0], 128, 6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Samples exist only while multisampling is on: a target of its own, the game area's
// size, that the frame is drawn into; off, it is gone again.
TEST_F(GlContextGl, MultisamplingHasItsSamplesOnlyWhileItIsOn) {
    context.glContext = &context;
    context.viewWidth = kWidth;
    context.viewHeight = kHeight;
    for (int mode : {1, 2, 0, 2}) {
        SCOPED_TRACE(mode);
        context.multisampleMode = mode;
        applyMultisampleMode(context);
        EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE) != 0, mode != 0);
        EXPECT_EQ(drawsWithSamples(context), mode != 0);
        if (mode != 0) {
            ASSERT_NE(context.multisampleTarget, nullptr);
            EXPECT_EQ(context.multisampleTarget->width(), kWidth);
            EXPECT_EQ(context.multisampleTarget->height(), kHeight);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    context.multisampleTarget.reset();
}

// Lit columns and rows of the text drawn at the bottom-left corner of the window.
struct Ink {
    int left = -1, right = -1, bottom = -1, top = -1, count = 0;
};

class BitmapFontGl : public GlContextGl {
protected:
    Ink drawText(const char* text, uint32_t base) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        // Ten pixels in from the left edge, the baseline 20 pixels up.
        glRasterPos2f(-1.0f + 2.0f * 10 / kWidth, -1.0f + 2.0f * 20 / kHeight);
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) glCallList(base + *p);
        const auto d = readRgb(0, 0, 200, 60);
        Ink ink;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (d[(size_t(y) * 200 + size_t(x)) * 3] < 128) continue;
                ++ink.count;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.bottom < 0 || y < ink.bottom) ink.bottom = y;
                if (y > ink.top) ink.top = y;
            }
        }
        return ink;
    }
};

TEST_F(BitmapFontGl, BoldAndPlainAreTwoFontsOf256ListsAtNinePoints) {
    const uint32_t bold = buildBitmapFont(kBoldFontPath, kBitmapFontPoints);
    const uint32_t plain = buildBitmapFont(kPlainFontPath, kBitmapFontPoints);
    ASSERT_NE(bold, 0u);
    ASSERT_NE(plain, 0u);
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_TRUE(glIsList(bold + i)) << i;
        ASSERT_TRUE(glIsList(plain + i)) << i;
    }
    EXPECT_FALSE(bold <= plain && plain < bold + 256);
    EXPECT_FALSE(plain <= bold && bold < plain + 256);
    GLint rowLength = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 0);
    EXPECT_EQ(errorLine[0], '\0');

    // A capital stands on the baseline and is about 7 pixels tall at 9 points.
    const Ink h = drawText("H", plain);
    EXPECT_NEAR(h.bottom, 20, 1);
    EXPECT_GE(h.top - h.bottom + 1, 6);
    EXPECT_LE(h.top - h.bottom + 1, 9);
    EXPECT_GE(h.left, 10);
    EXPECT_LE(h.left, 12);
    // The bold strokes are heavier than the plain ones.
    EXPECT_GT(drawText("HMW", bold).count, drawText("HMW", plain).count);

    // Each byte moves the raster position on by its glyph's advance; a blank only moves
    // it, and a control code neither draws nor moves.
    const Ink two = drawText("HH", plain);
    const std::vector<unsigned char> plainTwo = readRgb(0, 0, 200, 60);
    const Ink spaced = drawText("H H", plain);
    EXPECT_EQ(two.count, 2 * h.count);
    EXPECT_GT(spaced.right, two.right + 1);
    EXPECT_EQ(spaced.count, two.count);
    drawText("H\x01H", plain);
    EXPECT_EQ(readRgb(0, 0, 200, 60), plainTwo);
    EXPECT_EQ(drawText("\x01\x02\n", plain).count, 0);

    glDeleteLists(bold, 256);
    glDeleteLists(plain, 256);
}

TEST_F(BitmapFontGl, AFontThatCannotBeReadGivesNoFontAndSaysSo) {
    fake.advanceSeconds(3.0);
    EXPECT_EQ(buildBitmapFont("/nonexistent/zarvik-font.ttf", kBitmapFontPoints), 0u);
    EXPECT_STREQ(errorLine, "Error: aglUseFont failed\n(at time: 3.0 secs)");
    ASSERT_EQ(fake.debugLines.size(), 2u);
    EXPECT_NE(fake.debugLines[0].find("/nonexistent/zarvik-font.ttf"), std::string::npos);
    EXPECT_EQ(fake.debugLines[1], errorLine);
    GLint rowLength = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 0);
}

// A window that cannot carry a GL context gets none: the error line says why, and the
// result tells that nothing went wrong while attaching or making current (nothing was).
TEST(GlContextWindow, AWindowWithoutGlGetsNoContextAndTheErrorLineSaysWhy) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    errorLine[0] = '\0';
    {
        SdlPlatform platform;
        SDL_Window* window = SDL_CreateWindow("no GL", 0, 0, 200, 200, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        platform.attachWindow(window, 0);
        GameContext c;
        EXPECT_EQ(buildGlContext(platform, &c, 200, 200), kNoError);
        EXPECT_EQ(c.glContext, nullptr);
        EXPECT_EQ(std::string(errorLine).rfind("Error: ", 0), 0u) << errorLine;
        EXPECT_GT(std::string(errorLine).size(), std::string("Error: (at time: 0.0 secs)").size());
        EXPECT_EQ(buildGlContext(platform, nullptr, 200, 200), kParameterError);
        SDL_DestroyWindow(window);
    }
    errorLine[0] = '\0';
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The real window: SDL makes it with the game's pixel attributes and the context is
// built on it as the game does at start-up.
TEST(GlContextWindow, TheGameWindowGetsItsContextStateFontsAndViewAndGivesThemBack) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    errorLine[0] = '\0';
    {
        SdlPlatform platform;
        programStart = platform.nowMicroseconds();
        SDL_Window* window = createGlWindow("Zarvik", 900, 700, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        EXPECT_STREQ(errorLine, "");
        GameContext c;

        platform.attachWindow(window, 0);
        c.world = std::make_unique<World>();
        c.frameTimer = true;
        EXPECT_EQ(buildGlContext(platform, &c, 900, 700), kNoError);
        ASSERT_NE(c.glContext, nullptr);
        // The window's own pixels carry one sample each: multisampling is off at the start
        // and pays for nothing.
        GLint sampleBuffers = -1;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        EXPECT_EQ(sampleBuffers, 0);
        EXPECT_FALSE(drawsWithSamples(c));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_FOG));
        EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
        EXPECT_NE(c.boldFontBase, 0u);
        EXPECT_NE(c.plainFontBase, 0u);
        EXPECT_NE(c.boldFontBase, c.plainFontBase);
        EXPECT_EQ(c.viewWidth, 900);
        EXPECT_EQ(c.viewHeight, 700);
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        EXPECT_GE(depthBits, 16);
        // A double-buffered window draws into its back buffer from the start (a single
        // buffer would be the front). Mesa's own GL_DOUBLEBUFFER answer is not to be
        // trusted on multisampled pixels: it sometimes says no while drawing to the back.
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_EQ(drawBuffer, GL_BACK);
        // A display that cannot wait for its refresh (Xvfb) is no error worth a red line.
        EXPECT_STREQ(errorLine, "");

        releaseGl(platform, &c);
        EXPECT_EQ(c.glContext, nullptr);
        EXPECT_EQ(c.pixelFormat, nullptr);
        EXPECT_EQ(c.boldFontBase, 0u);
        EXPECT_EQ(c.plainFontBase, 0u);
        EXPECT_FALSE(c.frameTimer);
        EXPECT_EQ(c.world, nullptr);
        EXPECT_FALSE(platform.makeGlCurrent());
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
