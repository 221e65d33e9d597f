#include "shell/app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "core/platform.h"
#include "level/level_set.h"
#include "render/gl_errors.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "world/world.h"
#include "tests/support/scoped_env.h"
#include "tools/pilot.h"

namespace {

// The game program itself, started as the player starts it, with window events sent to
// it as the window system would send them.
class AppGl : public ::testing::Test {
protected:
    void SetUp() override {
        errorLine[0] = '\0';
        ASSERT_EQ(app.start(), 0);
        ASSERT_NE(app.game(), nullptr);
        ASSERT_NE(app.window(), nullptr);
        ASSERT_NE(app.game()->glContext, nullptr);
        // The frame tick stops, so only the events of a test draw.
        app.sendCommand(kCommandTimer);
        ASSERT_TRUE(app.step(0));
        ASSERT_FALSE(app.game()->frameTimer);
        settle();
    }

    // Lets the window system's own events of a new or changed window (shown, exposed,
    // focus) be handled, until a pass of the loop draws nothing.
    void settle() {
        for (int i = 0; i < 50; ++i) {
            const int swaps = app.sdlPlatform().swapCount();
            app.step(20);
            if (app.sdlPlatform().swapCount() == swaps) return;
        }
    }

    void sendWindowEvent(uint8_t kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(app.window());
        event.window.event = kind;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        app.step(0);
    }

    // No sound device is opened: the game runs silent, as it does on a machine without one.
    ScopedEnv noAudio{"SDL_AUDIODRIVER", "none"};
    App app;
};

TEST_F(AppGl, MinimisingWhilePlayingPausesTheGameAndOtherwiseLeavesTheStateAlone) {
    GameContext& c = *app.game();
    // In the menu the picture for the task bar is drawn without being shown.
    const int menuSwaps = app.sdlPlatform().swapCount();
    sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.pauseBox, nullptr);
    EXPECT_EQ(app.sdlPlatform().swapCount(), menuSwaps);
    sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    settle();

    c.level = 1;
    startLevel(c);
    ASSERT_NE(c.ship, nullptr);
    ASSERT_EQ(c.state, Playing);
    const int swaps = app.sdlPlatform().swapCount();
    sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(c.state, Paused);
    ASSERT_NE(c.pauseBox, nullptr);
    EXPECT_EQ(c.pauseBox->text(), "        GAME PAUSED     PRESS ESCAPE TO CONTINUE");
    // The pause shows its notice at once.
    EXPECT_GT(app.sdlPlatform().swapCount(), swaps);
    EXPECT_FALSE(app.sdlPlatform().isCursorHidden());

    // Coming back keeps the game paused until the player resumes it.
    sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(c.state, Paused);
}

TEST_F(AppGl, ADisplayChangeIsToldOnTheEventLine) {
    GameContext& c = *app.game();
    ASSERT_EQ(c.eventMessage[0], '\0');
    sendWindowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED);
    EXPECT_EQ(std::string(c.eventMessage).rfind("Event: Display Change at ", 0), 0u) << c.eventMessage;
    EXPECT_EQ(std::string(c.eventMessage).substr(std::string(c.eventMessage).size() - 5), " secs");
    EXPECT_EQ(c.viewWidth, 900);
    EXPECT_EQ(c.viewHeight, 700);

    // A display added or removed tells the same.
    c.eventMessage[0] = '\0';
    SDL_Event event{};
    event.type = SDL_DISPLAYEVENT;
    event.display.event = SDL_DISPLAYEVENT_CONNECTED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    app.step(0);
    EXPECT_EQ(std::string(c.eventMessage).rfind("Event: Display Change at ", 0), 0u) << c.eventMessage;
}

TEST_F(AppGl, TheGameAreaFollowsTheWindowsSizeBelowTheMenuBar) {
    GameContext& c = *app.game();
    EXPECT_EQ(c.viewWidth, 900);
    EXPECT_EQ(c.viewHeight, 700);
    int width = 0, height = 0;
    SDL_GetWindowSize(app.window(), &width, &height);
    const int unitBar = height - 700;
    EXPECT_EQ(app.sdlPlatform().gameAreaTop(), unitBar);
    EXPECT_GT(unitBar, 0);

    // A window twice the size: the menu bar takes twice its height, the game area the rest.
    struct SizeCase {
        int width, height;
    };
    for (const SizeCase& size : {SizeCase{1800, 1400 + 2 * unitBar}, SizeCase{700, 525 + 19 * 3 / 4}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        SDL_SetWindowSize(app.window(), size.width, size.height);
        for (int i = 0; i < 100 && c.viewWidth != size.width; ++i) app.step(10);
        const int bar = app.sdlPlatform().gameAreaTop();
        EXPECT_EQ(c.viewWidth, size.width);
        EXPECT_EQ(c.viewHeight + bar, size.height);
        EXPECT_NEAR(double(bar) / unitBar, double(c.viewHeight) / 700.0, 0.1);
        EXPECT_EQ(app.gameArea().right, size.width);
        EXPECT_EQ(app.gameArea().bottom, c.viewHeight);
    }
}

// The player's first mouse motion after a level starts turns the ship: the cursor the game
// hid is held by SDL's relative mouse (or warped back, its echo recognised by its place),
// so no motion of the game's own is waiting to be dropped.
TEST_F(AppGl, TheFirstMotionAfterALevelStartSteers) {
    GameContext& c = *app.game();
    app.sendCommand(kCommandNewGame);
    app.step(0);
    ASSERT_EQ(c.state, AwaitingClick);
    for (int click = 0; click < 2; ++click) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(app.window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 300;
        e.button.y = 300;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        app.step(0);
    }
    ASSERT_EQ(c.state, Playing);
    ASSERT_NE(c.ship, nullptr);
    const AxisAngle before = c.ship->currentOrientation();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(app.window());
    motion.motion.x = 123;
    motion.motion.y = 77;
    motion.motion.xrel = 12;
    ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
    app.step(0);
    // The frame tick is stopped here: the motion waits for the next tick, which turns by it.
    EXPECT_NE(c.pendingTurn.yaw, 0.0f);
    applyPendingTurn(c);
    const AxisAngle after = c.ship->currentOrientation();
    EXPECT_TRUE(after.angle != before.angle || after.x != before.x || after.y != before.y);
}

// F11 (and Alt+Enter) toggle the full screen: the setting, its check mark and its
// preference follow, and a second press comes back.
TEST_F(AppGl, F11TogglesTheFullScreenWithItsCheckMarkAndPreference) {
    auto press = [&](SDL_Scancode code, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(app.window());
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        app.step(0);
    };
    auto checked = [&] {
        for (const MenuState& menu : app.menuBarState().menus()) {
            for (const MenuItemState& item : menu.items) {
                if (item.command == kCommandFullScreen) return item.checked;
            }
        }
        ADD_FAILURE() << "no Full Screen item";
        return false;
    };
    ASSERT_EQ(settings.fullScreen, 0);
    EXPECT_FALSE(checked());
    press(SDL_SCANCODE_F11, KMOD_NONE);
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_TRUE(checked());
    EXPECT_EQ(readPreference("FullScreen"), 1);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(settings.fullScreen, 0);
    EXPECT_FALSE(checked());
    EXPECT_EQ(readPreference("FullScreen"), 0);
    // Return alone is no toggle.
    press(SDL_SCANCODE_RETURN, KMOD_NONE);
    EXPECT_EQ(settings.fullScreen, 0);
}

// Losing the focus in flight pauses the level, as Escape does, unless the player turned
// that off; anywhere else it changes nothing.
TEST_F(AppGl, LosingTheFocusInFlightPausesUnlessTurnedOff) {
    GameContext& c = *app.game();
    c.level = 1;
    startLevel(c);
    ASSERT_EQ(c.state, Playing);
    settings.pauseWhenInactive = 0;
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(c.state, Playing);
    settings.pauseWhenInactive = 1;
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(c.state, Paused);
    ASSERT_NE(c.pauseBox, nullptr);
    EXPECT_EQ(c.pauseBox->text(), "        GAME PAUSED     PRESS ESCAPE TO CONTINUE");
    // Coming back keeps the pause until the player ends it.
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(c.state, Paused);
    c.world->clear();
    c.ship = nullptr;
    c.pauseBox = nullptr;
    c.state = Menu;
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(c.state, Menu);
}

// A best run is watched in the window itself: the camera on the recorded ship, the line
// that says so over the main view, the keys of watching; Escape ends it at the main menu,
// and the live game is as it was.
TEST_F(AppGl, ABestRunIsWatchedInTheWindowAndEscapeEndsIt) {
    GameContext& c = *app.game();
    EXPECT_FALSE(app.watchBestRun(1));
    EXPECT_NE(std::string(errorLine).find("level 1 has no best run to watch"), std::string::npos) << errorLine;
    errorLine[0] = '\0';

    // Level 1 flown by the autopilot in the window's own record, off screen, leaves its
    // record and best run.
    {
        pilot::PilotPlatform hands;
        hands.micros = c.lastTick;
        void* gl = c.glContext;
        c.glContext = nullptr;
        setPlatform(&hands);
        c.level = 1;
        ASSERT_TRUE(pilot::flyThroughTheGame(c, hands, 16667, [](GameContext&) {}));
        setPlatform(&app.sdlPlatform());
        c.glContext = gl;
    }
    ASSERT_EQ(c.state, AwaitingClick);
    c.world->clear();
    c.state = Menu;
    showMainMenu(c);
    c.level = 2;
    app.sendCommand(kCommandTimer);
    app.step(0);
    ASSERT_TRUE(c.frameTimer);

    ASSERT_TRUE(app.watchBestRun(1));
    ASSERT_NE(app.watching(), nullptr);
    ASSERT_NE(c.ship, nullptr);
    const Vec3 start = c.ship->position();
    for (int i = 0; i < 100; ++i) app.step(10);
    EXPECT_EQ(c.state, Playing);
    EXPECT_NE(c.ship->position(), start);
    // The watching line, in magenta, over the top of the main view.
    SDL_Surface* picture = app.captureWindow();
    ASSERT_NE(picture, nullptr);
    int magenta = 0;
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h / 8; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < 700; ++x) {
            const uint32_t p = row[x];
            magenta += ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 80 && (p & 0xff) > 150 ? 1 : 0;
        }
    }
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    EXPECT_GT(magenta, 100);

    // A click fires nothing, Right plays faster, Escape ends.
    auto press = [&](SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(app.window());
        e.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        app.step(0);
    };
    // Minimised, the run pauses as watching does, its game still in flight; Space plays
    // on and pauses again.
    sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app.watching()->isPaused());
    EXPECT_EQ(c.state, Playing);
    EXPECT_EQ(c.pauseBox, nullptr);
    sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    press(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(app.watching()->isPaused());
    press(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(app.watching()->isPaused());
    const double energy = c.ship->currentEnergy();
    const int mines = c.ship->minesLeft();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = SDL_GetWindowID(app.window());
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 300;
    click.button.y = 300;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    app.step(0);
    EXPECT_EQ(c.ship->currentEnergy(), energy);
    EXPECT_EQ(c.ship->minesLeft(), mines);
    EXPECT_FALSE(c.ship->hasSpawned());
    EXPECT_EQ(c.state, Playing);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(app.watching()->speed(), 2.0);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(app.watching(), nullptr);
    EXPECT_EQ(c.state, Menu);
    EXPECT_EQ(c.ship, nullptr);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(errorLine[0], '\0') << errorLine;
}

TEST_F(AppGl, ClosingTheWindowFromTheMenuEndsTheGame) {
    app.sendCommand(kCommandCloseWindow);
    EXPECT_FALSE(app.step(0));
    EXPECT_EQ(app.game(), nullptr);
}

// The game started afresh with the switches for measuring it in its environment, as the
// benchmark starts it.
class AppSwitches : public ::testing::Test {
protected:
    // Runs the loop until the first frame has been shown.
    static void untilFirstFrame(App& app) {
        for (int i = 0; i < 100 && app.sdlPlatform().swapCount() == 0; ++i) app.step(20);
    }

    ScopedEnv noAudio{"SDL_AUDIODRIVER", "none"};
    ScopedEnv noLog{"ZARVIK_FRAME_LOG", nullptr};
    ScopedEnv noLevel{"ZARVIK_START_LEVEL", nullptr};
};

// ZARVIK_START_LEVEL begins a game in flight on its level once the menu's first frame is
// on screen (the sound has started by then, for the level's music). Anything but the
// number of a level there is to fly is said, and the game stays at its menu.
TEST_F(AppSwitches, TheStartLevelIsFlownAfterTheFirstFrameAndAnyOtherIsSaid) {
    const int last = LevelSet().countLevels() - 1;
    ASSERT_GE(last, 2);
    struct LevelCase {
        std::string text;
        int level;  // 0: none, the menu stays
    };
    const LevelCase cases[] = {
        {"1", 1},      {std::to_string(last), last}, {"0", 0}, {std::to_string(last + 1), 0},
        {"2x", 0},     {"+2", 0},                     {" 2", 0}, {"", 0},
        {"99999999999999999999", 0},
    };
    for (const LevelCase& k : cases) {
        SCOPED_TRACE("ZARVIK_START_LEVEL=\"" + k.text + "\"");
        ScopedEnv level{"ZARVIK_START_LEVEL", k.text.c_str()};
        testing::internal::CaptureStdout();
        int state = -1, flown = -1;
        bool started = false, shipThere = false, cursorHidden = false;
        {
            App app;
            started = app.start() == 0 && app.game() != nullptr;
            if (started) {
                // Nothing is flown before the first frame.
                EXPECT_EQ(app.game()->state, Menu);
                untilFirstFrame(app);
                state = app.game()->state;
                flown = app.game()->level;
                shipThere = app.game()->ship != nullptr;
                cursorHidden = app.sdlPlatform().isCursorHidden();
            }
        }
        std::fflush(stdout);
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started);
        const std::string refusal = "ZARVIK_START_LEVEL=" + k.text + ": there is no level of that number to fly";
        if (k.level > 0) {
            EXPECT_EQ(state, Playing);
            EXPECT_EQ(flown, k.level);
            EXPECT_TRUE(shipThere);
            EXPECT_TRUE(cursorHidden);
            EXPECT_EQ(said.find("ZARVIK_START_LEVEL"), std::string::npos) << said;
        } else {
            EXPECT_EQ(state, Menu);
            EXPECT_FALSE(shipThere);
            EXPECT_FALSE(cursorHidden);
            EXPECT_NE(said.find(refusal), std::string::npos) << said;
        }
    }
}

// ZARVIK_FRAME_LOG: when the game ends, the file holds a line for every frame it showed,
// the moment on the monotonic clock the frame went to the screen, in order.
TEST_F(AppSwitches, TheFrameLogHoldsEveryFrameShownWhenTheGameEnds) {
    char pattern[] = "/tmp/zarvik-frame-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string path = folder + "/frames.txt";
    ScopedEnv log{"ZARVIK_FRAME_LOG", path.c_str()};
    ScopedEnv level{"ZARVIK_START_LEVEL", "1"};
    int swaps = 0;
    uint64_t before = 0, after = 0;
    {
        App app;
        before = app.sdlPlatform().nowMicroseconds();
        ASSERT_EQ(app.start(), 0);
        // The menu's frame, then a few of flight.
        untilFirstFrame(app);
        for (int i = 0; i < 100 && app.sdlPlatform().swapCount() < 6; ++i) app.step(20);
        swaps = app.sdlPlatform().swapCount();
        after = app.sdlPlatform().nowMicroseconds();
        ASSERT_GE(swaps, 6);
        // Nothing is written while the game runs.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    std::ifstream in(path);
    std::vector<uint64_t> shown;
    for (std::string line; std::getline(in, line);) shown.push_back(std::stoull(line));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(shown.size(), size_t(swaps));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(shown[i], before);
        EXPECT_LE(shown[i], after);
        if (i > 0) {
            EXPECT_GE(shown[i], shown[i - 1]);
        }
    }
}

TEST_F(AppSwitches, AFrameLogThatCannotBeWrittenIsSaidAndTheGameRunsOn) {
    const std::string path = "/nonexistent-zarvik-folder/frames.txt";
    ScopedEnv log{"ZARVIK_FRAME_LOG", path.c_str()};
    testing::internal::CaptureStdout();
    int swaps = 0;
    {
        App app;
        if (app.start() == 0) {
            for (int i = 0; i < 100 && app.sdlPlatform().swapCount() < 3; ++i) app.step(20);
        }
        swaps = app.sdlPlatform().swapCount();
    }
    std::fflush(stdout);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_GE(swaps, 3);
    EXPECT_NE(said.find("Cannot write the frame log " + path + ": "), std::string::npos) << said;
}

}  // namespace
