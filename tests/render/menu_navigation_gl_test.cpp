// The highlight is drawn by drawing: a frame of yellow lines round the band or place the
// keys or a pad will choose, read back from a real GL context.
#include "render/menu_navigation.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "render/frame.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_fixture.h"
#include "world/world.h"

namespace {

class MenuHighlightGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        fake.glAvailable = true;
        context.glContext = &context;
        context.viewWidth = kWidth;
        context.viewHeight = kHeight;
        context.fieldOfView = 20.0;
        context.world = std::make_unique<World>();
    }
    void TearDown() override {
        context.world.reset();
        GlFixture::TearDown();
    }

    // Yellow pixels in a rectangle of the window (GL coordinates).
    int yellowCount(int x, int y, int w, int h) {
        const auto d = readRgb(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) n += d[i] > 200 && d[i + 1] > 200 && d[i + 2] < 60 ? 1 : 0;
        return n;
    }

    // Draws the highlight alone into the main view of the 900 x 700 area, 700 pixels square.
    void drawHighlight() {
        resetState();
        glViewport(0, 0, 700, 700);
        drawMenuHighlight(context);
    }

    FakePlatform fake;
    GameContext context;
};

TEST_F(MenuHighlightGl, AFrameGoesRoundTheHighlightedBand) {
    context.state = Menu;
    context.menuHighlight.shown = true;
    for (int band = 0; band < kMenuBands; ++band) {
        SCOPED_TRACE(band);
        context.menuHighlight.band = band;
        drawHighlight();
        // The band's middle in GL rows: bands are 140 pixels high from the top.
        const int middle = 700 - (70 + 140 * band);
        // The top and bottom edges cross the middle column a little above and below it;
        // the sides stand at about 171 and 529.
        EXPECT_GT(yellowCount(349, middle, 3, 40), 0);
        EXPECT_GT(yellowCount(349, middle - 40, 3, 40), 0);
        EXPECT_GT(yellowCount(165, middle - 10, 12, 20), 0);
        EXPECT_GT(yellowCount(523, middle - 10, 12, 20), 0);
        // Inside the frame and in the other bands nothing is drawn.
        EXPECT_EQ(yellowCount(180, middle - 20, 340, 40), 0);
        EXPECT_EQ(yellowCount(0, middle + 70, 700, 700 - (middle + 70)), 0);
        EXPECT_EQ(yellowCount(0, 0, 700, middle - 70), 0);
    }
}

TEST_F(MenuHighlightGl, AFrameGoesRoundTheHighlightedPlaceOfTheGrid) {
    context.state = EnteringName;
    context.menuHighlight.shown = true;
    struct PlaceCase {
        int place;
        int left, right, top;  // the place's cell in GL pixels
    };
    // Places are 78.75 pixels wide from x = 35, 52.5 high from y = 428.75 down.
    const PlaceCase kCases[] = {{0, 35, 114, 429}, {9, 114, 193, 376}, {37, 429, 508, 219}, {39, 586, 665, 219}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.place);
        context.menuHighlight.place = c.place;
        drawHighlight();
        // The frame stands about 7 pixels above the cell's top and 49 below it, and 4
        // pixels out to each side.
        const int middle = (c.left + c.right) / 2;
        EXPECT_GT(yellowCount(middle - 2, c.top + 3, 5, 8), 0);
        EXPECT_GT(yellowCount(middle - 2, c.top - 53, 5, 8), 0);
        EXPECT_GT(yellowCount(c.left - 8, c.top - 30, 8, 10), 0);
        EXPECT_GT(yellowCount(c.right, c.top - 30, 8, 10), 0);
        EXPECT_EQ(yellowCount(c.left, c.top - 45, c.right - c.left, 45), 0);
        EXPECT_EQ(yellowCount(0, c.top + 12, 700, 700 - (c.top + 12)), 0);
        EXPECT_EQ(yellowCount(0, 0, 700, c.top - 60), 0);
    }
}

TEST_F(MenuHighlightGl, NothingIsDrawnUntilTheKeysOrAPadAreUsedNorOnOtherScreens) {
    context.state = Menu;
    drawHighlight();
    EXPECT_EQ(yellowCount(0, 0, 700, 700), 0);
    context.menuHighlight.shown = true;
    for (int state : {Playing, Paused, ShowingScreen, AwaitingClick}) {
        context.state = state;
        drawHighlight();
        EXPECT_EQ(yellowCount(0, 0, 700, 700), 0) << state;
    }
    // A place that holds nothing shows no frame.
    context.state = EnteringName;
    context.menuHighlight.place = 30;
    drawHighlight();
    EXPECT_EQ(yellowCount(0, 0, 700, 700), 0);
}

TEST_F(MenuHighlightGl, TheFrameIsPartOfTheGamesFrame) {
    context.state = Menu;
    makePanelLabels(context);
    drawFrame(context, false);
    EXPECT_EQ(yellowCount(0, 0, kWidth, kHeight), 0);
    context.menuHighlight.shown = true;
    context.menuHighlight.band = 4;
    drawFrame(context, false);
    EXPECT_GT(yellowCount(0, 0, 700, 140), 100);
    EXPECT_EQ(yellowCount(0, 140, kWidth, kHeight - 140), 0);
    releasePanelLabels(context);
}

}  // namespace
