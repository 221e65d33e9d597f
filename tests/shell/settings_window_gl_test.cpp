// The settings window in the running game, worked with the mouse as a player works it:
// the pointer put on a control, a click, the frames that answer it.
#include "shell/settings_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings.h"
#include "persist/preferences.h"
#include "render/gl_errors.h"
#include "shell/app.h"
#include "shell/event_handlers.h"
#include "tests/support/game_home.h"
#include "tests/support/x11_app.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

class SettingsWindowGl : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<GameHome>("zarvik_settings_gl");
        ASSERT_FALSE(home->folder().empty());
        settings = Settings{};
        errorLine[0] = '\0';
        // The pointer is put on a control of a window on the X display.
        app = startAppOnX();
        ASSERT_NE(app, nullptr) << "the game never got its X11 window";
        frames(5);
        app->sendCommand(kCommandPreferences);
        frames(3);
        ASSERT_TRUE(app->settingsWindow().isOpen());
        ASSERT_TRUE(app->settingsWindow().controlPlace("Music").has_value());
    }
    void TearDown() override {
        app.reset();
        settings = Settings{};
        home.reset();
    }


    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->sdlPlatform().requestRedraw();
            app->step(20);
        }
    }

    SettingsWindow::Place place(const std::string& title) {
        const auto p = app->settingsWindow().controlPlace(title);
        EXPECT_TRUE(p.has_value()) << title;
        return p.value_or(SettingsWindow::Place{});
    }

    // The pointer to a place of the window, a press and a release there.
    void clickAt(float x, float y) {
        SDL_WarpMouseInWindow(app->window(), int(x), int(y));
        frames(3);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(app->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = int(x);
        e.button.y = int(y);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        frames(4);
    }
    void click(const std::string& title) {
        const SettingsWindow::Place p = place(title);
        clickAt(p.x(), p.y());
    }

    // A key going down (or, with down false, coming up) in the game window.
    void sendKey(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(app->window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        frames(2);
    }
    void pressKey(SDL_Scancode code) { sendKey(code, true); }
    void releaseKey(SDL_Scancode code) { sendKey(code, false); }

    bool menuChecked(int item) { return app->menuBarState().item(kSettingsMenu, item)->checked; }

    // Pixels of the check mark's blue in a checkbox's square.
    int checkMarkPixels(const std::string& title) {
        const SettingsWindow::Place p = place(title);
        SDL_Surface* picture = app->captureWindow();
        if (picture == nullptr) return -1;
        int n = 0;
        const int side = int(p.bottom - p.top);
        for (int y = int(p.top); y < int(p.top) + side; ++y) {
            for (int x = int(p.left); x < int(p.left) + side; ++x) {
                const uint32_t v =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch)[x];
                const int r = int((v >> 16) & 0xff), g = int((v >> 8) & 0xff), b = int(v & 0xff);
                n += b > 200 && g > 110 && g < 190 && r < 110 ? 1 : 0;
            }
        }
        SDL_FreeSurface(picture);
        return n;
    }

    std::unique_ptr<GameHome> home;
    ScopedEnv noAudio{"SDL_AUDIODRIVER", "none"};
    ScopedEnv onTheDisplay{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<App> app;
};

// The window's switches and the settings menu's check marks: change either, the other
// shows it.
TEST_F(SettingsWindowGl, TheSwitchesAndTheMenusCheckMarksAlwaysAgree) {
    struct SwitchCase {
        const char* title;
        int item;
        int32_t Settings::*value;
    };
    const SwitchCase kSwitches[] = {
        {"Music", 1, &Settings::music},
        {"Sound Effects", 2, &Settings::sound},
        {"High Detail", 3, &Settings::highDetail},
        {"Invert Steering", 4, &Settings::invert},
    };
    for (const auto& s : kSwitches) {
        SCOPED_TRACE(s.title);
        const bool before = settings.*s.value != 0;
        ASSERT_EQ(menuChecked(s.item), before);
        EXPECT_EQ(checkMarkPixels(s.title) > 0, before);
        // Clicked in the window: the setting, the menu's mark and the window all change.
        click(s.title);
        EXPECT_EQ(settings.*s.value != 0, !before);
        EXPECT_EQ(menuChecked(s.item), !before);
        EXPECT_EQ(checkMarkPixels(s.title) > 0, !before);
        // Chosen from the menu: the same the other way.
        const uint32_t commands[] = {kCommandMusic, kCommandSound, kCommandDetail, kCommandInvert};
        app->sendCommand(commands[s.item - 1]);
        frames(2);
        EXPECT_EQ(settings.*s.value != 0, before);
        EXPECT_EQ(menuChecked(s.item), before);
        EXPECT_EQ(checkMarkPixels(s.title) > 0, before);
    }
}

TEST_F(SettingsWindowGl, ASliderSetsItsSettingWithinItsRangeAndKeepsIt) {
    const SettingsWindow::Place volume = place("Music volume");
    // The slider is the control's left part; its label stands to the right.
    clickAt(volume.left + 2.0f, volume.y());
    EXPECT_LE(settings.musicVolume, 2);
    EXPECT_EQ(readPreference("MusicVolume"), settings.musicVolume);
    const SettingsWindow::Place rate = place("Stick turn rate");
    clickAt(rate.left + 2.0f, rate.y());
    EXPECT_GE(settings.stickTurnRate, 30);
    EXPECT_LE(settings.stickTurnRate, 40);
    EXPECT_EQ(readPreference("StickTurnRate"), settings.stickTurnRate);
}

TEST_F(SettingsWindowGl, AKeyIsBoundByClickingItsButtonAndPressingIt) {
    click("Pause");
    EXPECT_EQ(app->settingsWindow().waitingAction(), KeyAction::Pause);
    pressKey(SDL_SCANCODE_P);
    EXPECT_FALSE(app->settingsWindow().isWaitingForKey());
    EXPECT_EQ(settings.keys.key(KeyAction::Pause), SDL_SCANCODE_P);
    EXPECT_EQ(readPreference("KeyPause"), SDL_SCANCODE_P);

    // A key in use is refused and the window says why.
    click("Brake");
    pressKey(SDL_SCANCODE_W);
    EXPECT_EQ(settings.keys.key(KeyAction::Brake), SDL_SCANCODE_SPACE);
    EXPECT_EQ(app->settingsWindow().message(), "W is taken by Thrust forward");

    // The key pressed for a binding is not the game's: Escape, now free, is bound and
    // the menu's highlight stays where it was.
    click("Multisampling");
    pressKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(settings.keys.key(KeyAction::Multisampling), SDL_SCANCODE_M);
    EXPECT_EQ(app->settingsWindow().message(), "Down is taken by Radar range in");
    EXPECT_FALSE(app->game()->menuHighlight.shown);
    click("Multisampling");
    pressKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(settings.keys.key(KeyAction::Multisampling), SDL_SCANCODE_ESCAPE);

    // A second click on the waiting button leaves the key as it was.
    click("RadarView");
    click("RadarView");
    EXPECT_FALSE(app->settingsWindow().isWaitingForKey());
    pressKey(SDL_SCANCODE_T);
    EXPECT_EQ(settings.keys.key(KeyAction::RadarView), SDL_SCANCODE_R);

    click("Reset to defaults");
    EXPECT_EQ(settings.keys, KeyBindings{});
    EXPECT_EQ(readPreference("KeyPause"), kKeyEscape);
}

// A value typed into a slider (Control and a click make it a text field) is the window's:
// its keys do nothing in the game.
TEST_F(SettingsWindowGl, KeysTypedIntoTheWindowAreNotTheGames) {
    SDL_SetModState(KMOD_LCTRL);
    pressKey(SDL_SCANCODE_LCTRL);
    click("Sensitivity");
    SDL_SetModState(KMOD_NONE);
    releaseKey(SDL_SCANCODE_LCTRL);
    pressKey(SDL_SCANCODE_M);
    pressKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(app->game()->multisampleMode, 0);
    EXPECT_FALSE(app->game()->menuHighlight.shown);
    // Return ends the typing, and the keys are the game's again.
    pressKey(SDL_SCANCODE_RETURN);
    releaseKey(SDL_SCANCODE_RETURN);
    pressKey(SDL_SCANCODE_DOWN);
    EXPECT_TRUE(app->game()->menuHighlight.shown);
    EXPECT_EQ(app->game()->state, Menu);
}

// What the window changed is there again when the game starts the next time.
TEST_F(SettingsWindowGl, EverySettingChangedInTheWindowSurvivesARestart) {
    click("Invert Steering");
    click("Pause");
    pressKey(SDL_SCANCODE_P);
    const SettingsWindow::Place volume = place("Effects volume");
    clickAt(volume.left + 2.0f, volume.y());
    const SettingsWindow::Place zone = place("Stick dead zone");
    clickAt(zone.right - 2.0f, zone.y());
    const Settings chosen = settings;
    ASSERT_EQ(chosen.invert, 1);
    ASSERT_EQ(chosen.keys.key(KeyAction::Pause), SDL_SCANCODE_P);
    ASSERT_LE(chosen.effectsVolume, 2);
    ASSERT_GE(chosen.stickDeadZone, 45);

    app.reset();
    settings = Settings{};
    app = startAppOnX();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(settings.invert, 1);
    EXPECT_TRUE(menuChecked(4));
    EXPECT_EQ(settings.keys, chosen.keys);
    EXPECT_EQ(settings.effectsVolume, chosen.effectsVolume);
    EXPECT_EQ(settings.stickDeadZone, chosen.stickDeadZone);
    EXPECT_EQ(settings.musicVolume, 100);
}

}  // namespace
