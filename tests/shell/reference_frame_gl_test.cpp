// The game's pictures at 900 x 700 are kept as reference pictures: every frame drawn
// through the real window must match them pixel for pixel, so no change to how or where
// the game draws can alter what a player at this size sees. Each scene is built the same
// way every time (the random numbers seeded, the World stepped by fixed times).
//
// After a deliberate change of the picture, renew the references with
//   ZARVIK_RENEW_REFERENCE=1 tools/with-display build/check/zarvik_gl_tests --gtest_filter='ReferenceFrame*'
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/game_flow.h"
#include "core/settings.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "render/gl_errors.h"
#include "render/hud.h"
#include "render/menus.h"
#include "shell/app.h"
#include "shell/event_handlers.h"
#include "tests/support/x11_app.h"
#include "tests/support/scoped_env.h"
#include "world/random_numbers.h"
#include "world/world.h"

namespace {

constexpr int kGameWidth = 900;
constexpr int kGameHeight = 700;

std::string referencePath(const std::string& name) {
    return std::string(ZARVIK_SOURCE_DIR) + "/tests/shell/fixtures/reference_" + name + ".png";
}

class ReferenceFrame : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        // The pictures are those of the game's X11 window.
        app = startAppOnX();
        ASSERT_NE(app, nullptr) << "the game never got its X11 window";
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        ASSERT_NE(app->game(), nullptr);
        ASSERT_NE(app->game()->glContext, nullptr);
        // No tick: only the scenes below move the World.
        app->sendCommand(kCommandTimer);
        ASSERT_TRUE(app->step(0));
        for (int i = 0; i < 50; ++i) {
            const int swaps = app->sdlPlatform().swapCount();
            app->step(20);
            if (app->sdlPlatform().swapCount() == swaps) break;
        }
        ASSERT_EQ(app->game()->viewWidth, kGameWidth);
        ASSERT_EQ(app->game()->viewHeight, kGameHeight);
        lastShownSeconds = 0;
        lastShownScore = 0;
    }

    void TearDown() override {
        settings = Settings{};
        errorLine[0] = '\0';
    }

    static void stepWorld(GameContext& c, int steps, double dt) {
        for (int i = 0; i < steps; ++i) c.world->update(dt);
    }

    // Draws the scene, takes the game area's picture and compares it with the reference
    // of that name (or writes the reference when asked to renew it).
    void expectReference(const std::string& name) {
        GameContext& c = *app->game();
        ASSERT_EQ(errorLine[0], '\0') << errorLine;
        // Turrets draw their spokes at random angles: the same ones every time.
        seedDrawingRandom(11);
        SDL_Surface* window = app->captureWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->w, c.viewWidth);
        ASSERT_GE(window->h, kGameHeight);
        SDL_Surface* area = SDL_CreateRGBSurfaceWithFormat(0, kGameWidth, kGameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(area, nullptr);
        SDL_Rect from{0, window->h - kGameHeight, kGameWidth, kGameHeight};
        ASSERT_EQ(SDL_BlitSurface(window, &from, area, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(window);

        const std::string path = referencePath(name);
        if (std::getenv("ZARVIK_RENEW_REFERENCE") != nullptr) {
            EXPECT_EQ(IMG_SavePNG(area, path.c_str()), 0) << IMG_GetError();
            SDL_FreeSurface(area);
            return;
        }
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(reference, nullptr);
        ASSERT_EQ(reference->w, kGameWidth);
        ASSERT_EQ(reference->h, kGameHeight);
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kGameHeight; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(area->pixels) + y * area->pitch);
            const auto* b =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(reference->pixels) + y * reference->pitch);
            for (int x = 0; x < kGameWidth; ++x) {
                if ((a[x] & 0xffffffu) == (b[x] & 0xffffffu)) continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differing, 0) << name << ": first difference at (" << firstX << ", " << firstY << ")";
        if (differing != 0) {
            const std::string failed = std::string("reference_") + name + "_drawn.png";
            IMG_SavePNG(area, failed.c_str());
        }
        SDL_FreeSurface(reference);
        SDL_FreeSurface(area);
    }

    ScopedEnv noAudio{"SDL_AUDIODRIVER", "none"};
    ScopedEnv onTheDisplay{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<App> app;
};

TEST_F(ReferenceFrame, MainMenu) {
    GameContext& c = *app->game();
    c.world->clear();
    seedGameRandom(3);
    showMainMenu(c);
    stepWorld(c, 40, 1.0 / 30.0);
    expectReference("main_menu");
}

TEST_F(ReferenceFrame, AboutPageScrolling) {
    GameContext& c = *app->game();
    seedGameRandom(4);
    c.levelSet->showTextPage(kAboutPage, *c.world);
    c.state = ShowingScreen;
    stepWorld(c, 150, 1.0 / 30.0);
    expectReference("about_page");
}

TEST_F(ReferenceFrame, LevelPage) {
    GameContext& c = *app->game();
    seedGameRandom(5);
    c.level = 3;
    showLevelPage(c);
    stepWorld(c, 10, 1.0 / 30.0);
    expectReference("level_page");
}

// A crowded level in flight: gates, keys, mines, homing mines and turrets, a shot and a
// dropped mine on their way, the radar zoomed in and the sight over the main view.
TEST_F(ReferenceFrame, FlyingLevel15) {
    GameContext& c = *app->game();
    c.nextLevelSeed = 6;
    c.level = 15;
    c.score = 12340;
    startLevel(c);
    ASSERT_NE(c.ship, nullptr);
    stepWorld(c, 256, 1.0 / 128.0);
    c.ship->turn(AxisAngle{12.0f, 0.0f, 1.0f, 0.0f});
    c.ship->turn(AxisAngle{-7.0f, 1.0f, 0.0f, 0.0f});
    c.ship->fire();
    c.ship->dropMine();
    stepWorld(c, 40, 1.0 / 128.0);
    c.ship->setVelocity(Vec3(0.5f, 0.2f, 4.0f));
    stepWorld(c, 300, 1.0 / 128.0);
    handleKey(c, GameKey::Down, app->gameArea());
    handleKey(c, GameKey::Down, app->gameArea());
    expectReference("flying_level15");
}

TEST_F(ReferenceFrame, FlyingInHighDetailWithTheSideRadar) {
    GameContext& c = *app->game();
    settings.highDetail = 1;
    c.nextLevelSeed = 7;
    c.level = 13;
    startLevel(c);
    ASSERT_NE(c.ship, nullptr);
    c.ship->nextRadarView();
    c.ship->setVelocity(Vec3(0.0f, 0.0f, 6.0f));
    stepWorld(c, 500, 1.0 / 128.0);
    handleKey(c, GameKey::Up, app->gameArea());
    expectReference("flying_high_detail");
}

TEST_F(ReferenceFrame, WreckWithItsDebris) {
    GameContext& c = *app->game();
    c.nextLevelSeed = 8;
    c.level = 7;
    startLevel(c);
    ASSERT_NE(c.ship, nullptr);
    stepWorld(c, 100, 1.0 / 128.0);
    c.ship->hit();
    stepWorld(c, 120, 1.0 / 128.0);
    expectReference("wreck");
}

TEST_F(ReferenceFrame, PausedLevel) {
    GameContext& c = *app->game();
    c.nextLevelSeed = 9;
    c.level = 11;
    startLevel(c);
    ASSERT_NE(c.ship, nullptr);
    stepWorld(c, 200, 1.0 / 128.0);
    pauseGame(c);
    expectReference("paused");
}

TEST_F(ReferenceFrame, NameEntryWithTwoLetters) {
    GameContext& c = *app->game();
    c.score = 99999;
    beginNameEntry(c);
    ASSERT_EQ(c.state, EnteringName);
    const ContentRect area = app->gameArea();
    // The first two places of the grid's top row: A and B.
    handleNameEntryClick(c, 70.0f, 290.0f, area);
    handleNameEntryClick(c, 150.0f, 290.0f, area);
    ASSERT_STREQ(c.entryName, "AB");
    stepWorld(c, 2, 1.0 / 30.0);
    expectReference("name_entry");
}

}  // namespace
