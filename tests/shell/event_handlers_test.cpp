/*
 * Drives the shell's key, key-press, wheel, mouse, pad, unplug and menu-command handlers against a
 * GameContext and checks what they change: the game state, the radar range, the player's ship, the
 * pause box in the World, the global settings, the preferences file, and the cursor, menu and
 * redraw calls that FakePlatform records. Each test starts from the fixture's SetUp: a per-process
 * preferences file, default Settings, a freshly initialized context and skipNextMotion at 0. Tests
 * that need a ship in flight call fly() first. Key presses pass through the player's key bindings,
 * while handleKey takes an already decoded GameKey.
 */
#include "shell/event_handlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/controls.h"
#include "core/settings.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "render/text_box.h"
#include "tests/support/fake_platform.h"
#include "tests/support/world_objects.h"
#include "world/world.h"

namespace {

// The 24-cell heading followed by the Escape line, which fills all 24 cells, joined with no line
// breaks.
const char kPauseText[] = "        GAME PAUSED     PRESS ESCAPE TO CONTINUE";

class EventHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test runs from sharing one file. Removing any leftover
        // file means readPreference sees only what the current test writes.
        preferences = testing::TempDir() + "zarvik_event_handlers_" + std::to_string(getpid());
        std::remove(preferences.c_str());
        setPreferencesPath(preferences);
        settings = Settings{};
        initGameContext(context);
        // Each test starts with skipNextMotion cleared, and TearDown leaves it at 1.
        skipNextMotion = 0;
    }
    void TearDown() override {
        std::remove(preferences.c_str());
        setPreferencesPath("");
        settings = Settings{};
        skipNextMotion = 1;
    }

    // A ship of its own in the World, flying.
    YourShip* fly() {
        // Making the ship context.ship and setting the state to Playing is what lets the flight
        // handlers act on it.
        auto* ship = new YourShip();
        context.world->add(ship);
        context.ship = ship;
        context.state = Playing;
        return ship;
    }

    // Counts TextBoxes by their text rather than trusting context.pauseBox, so a box that is no
    // longer referenced but still sits in the World is counted too.
    int pauseBoxes() {
        int n = 0;
        for (TextBox* box : objectsOf<TextBox>(*context.world)) n += box->text() == kPauseText ? 1 : 0;
        return n;
    }

    FakePlatform fake;
    GameContext context;
    std::string preferences;
    // The expected cursor position after a resume, 450,350, is half of 900 and half of 700.
    const ContentRect bounds{0, 0, 700, 900};
};

// Resuming clears context.pauseBox at once, but the box stays in the World until the next update,
// so the count goes 1, 1, then 0.
TEST_F(EventHandlersTest, EscapePausesAndResumesAndThePauseBoxGoesAtTheNextUpdate) {
    fly();
    fake.cursorHidden = true;
    handleKey(context, GameKey::Escape, bounds);
    EXPECT_EQ(context.state, Paused);
    EXPECT_FALSE(fake.cursorHidden);
    ASSERT_NE(context.pauseBox, nullptr);
    EXPECT_EQ(context.pauseBox->charsPerLine(), 24);
    EXPECT_EQ(pauseBoxes(), 1);

    handleKey(context, GameKey::Escape, bounds);
    EXPECT_EQ(context.state, Playing);
    EXPECT_EQ(context.pauseBox, nullptr);
    EXPECT_TRUE(fake.cursorHidden);
    // Resuming sets skipNextMotion. The level-start test below shows that this makes the next
    // motion be dropped.
    EXPECT_EQ(skipNextMotion, 1);
    EXPECT_EQ(fake.cursorX, 450);
    EXPECT_EQ(fake.cursorY, 350);
    EXPECT_EQ(pauseBoxes(), 1);
    // One step of 1/128 second is enough to remove the released box.
    context.world->update(1.0 / 128);
    EXPECT_EQ(pauseBoxes(), 0);
}

// A line fits 24 cells. "PRESS P TO CONTINUE" is 19 characters, so it gets (24-19)/2 = 2 leading
// spaces. "PRESS BACKSPACE TO CONTINUE" is 27 characters, so it splits: "PRESS BACKSPACE" is 15
// characters with 4 spaces before and 5 after. An empty name becomes "THE PAUSE KEY". An overlong
// line is cut at 24 characters. The last line gets no trailing padding.
TEST(PauseNotice, NamesTheKeyThatResumes) {
    struct NoticeCase {
        const char* key;
        const char* notice;
    };
    // Line by line: the heading, then the key's line (or two) in the middle of 24 cells.
    const NoticeCase kCases[] = {
        {"Escape", "        GAME PAUSED     "
                   "PRESS ESCAPE TO CONTINUE"},
        {"P", "        GAME PAUSED     "
              "  PRESS P TO CONTINUE"},
        {"Backspace", "        GAME PAUSED     "
                      "    PRESS BACKSPACE     "
                      "      TO CONTINUE"},
        {"Keypad Enter", "        GAME PAUSED     "
                         "   PRESS KEYPAD ENTER   "
                         "      TO CONTINUE"},
        {"", "        GAME PAUSED     "
             "  PRESS THE PAUSE KEY   "
             "      TO CONTINUE"},
        {"A name far longer than a line", "        GAME PAUSED     "
                                          "PRESS A NAME FAR LONGER "
                                          "      TO CONTINUE"},
    };
    // Streaming the key name labels any failure with its case.
    for (const auto& c : kCases) EXPECT_EQ(pauseNotice(c.key), c.notice) << c.key;
}

// Key code 19 is the code the binding test calls P. Binding Pause to it turns the notice's second
// line into "  PRESS P TO CONTINUE".
TEST_F(EventHandlersTest, ThePauseNoticeNamesTheKeyThePlayerChoseForPause) {
    fly();
    ASSERT_EQ(bindKey(settings.keys, KeyAction::Pause, 19).refusal, BindingRefusal::None);
    handleKeyPress(context, 19, bounds);
    ASSERT_NE(context.pauseBox, nullptr);
    EXPECT_EQ(context.pauseBox->text(), "        GAME PAUSED       PRESS P TO CONTINUE");
}

// In every state except Playing and Paused, Escape neither changes the state nor creates a pause
// box.
TEST_F(EventHandlersTest, EscapeDoesNothingOutsidePlayAndPause) {
    for (int state : {Menu, ShowingScreen, AwaitingClick, EnteringName}) {
        context.state = state;
        handleKey(context, GameKey::Escape, bounds);
        EXPECT_EQ(context.state, state);
        EXPECT_EQ(context.pauseBox, nullptr);
        EXPECT_EQ(pauseBoxes(), 0);
    }
}

// The range starts at 128 and doubles or halves once per event, clamped to 2..512. Up and a
// negative wheel widen it, Down and a positive wheel narrow it, and a wheel delta of 0 does
// nothing. For example, a delta of 3 moves 512 to 256, one step, not three.
TEST_F(EventHandlersTest, ArrowsAndWheelZoomTheRadarWithinItsLimits) {
    struct Step {
        bool wheel;
        int amount;  // wheel delta, or +1 for the up arrow and -1 for the down arrow
        int range;
    };
    const Step steps[] = {
        {false, +1, 256}, {true, -1, 512}, {false, +1, 512}, {true, 0, 512},  {true, 3, 256},
        {false, -1, 128}, {false, -1, 64}, {true, 1, 32},    {false, -1, 16}, {false, -1, 8},
        {true, 2, 4},     {false, -1, 2},  {true, 1, 2},     {false, -1, 2},
    };
    for (const Step& s : steps) {
        if (s.wheel) {
            handleWheel(context, s.amount);
        } else {
            // After every step the range box must exist, including after steps that changed
            // nothing.
            handleKey(context, s.amount > 0 ? GameKey::Up : GameKey::Down, bounds);
        }
        EXPECT_EQ(context.radarRange, s.range);
        ASSERT_NE(context.radarRangeBox, nullptr);
    }
}

// R turns the radar to the side view, then to the rear view. M cycles multisampleMode through 1,
// 2, 0 and back to 1, and each press asks for one redraw.
TEST_F(EventHandlersTest, RTurnsTheRadarViewAndMCyclesMultisampling) {
    YourShip* ship = fly();
    handleKey(context, GameKey::R, bounds);
    EXPECT_EQ(ship->radarView(), RadarSide);
    handleKey(context, GameKey::R, bounds);
    EXPECT_EQ(ship->radarView(), RadarRear);
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        handleKey(context, GameKey::M, bounds);
        modes.push_back(context.multisampleMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(fake.redraws, 4);
    // Pressing R with no ship must be handled without a crash.
    context.ship = nullptr;
    handleKey(context, GameKey::R, bounds);
}

TEST_F(EventHandlersTest, KeysActThroughThePlayersBindings) {
    YourShip* ship = fly();
    // The default keys do what their keys always did.
    handleKeyPress(context, kKeyR, bounds);
    EXPECT_EQ(ship->radarView(), RadarSide);
    handleKeyPress(context, kKeyUp, bounds);
    EXPECT_EQ(context.radarRange, 256);
    handleKeyPress(context, kKeyDown, bounds);
    EXPECT_EQ(context.radarRange, 128);
    handleKeyPress(context, kKeyM, bounds);
    EXPECT_EQ(context.multisampleMode, 1);
    // The polled keys and keys bound to nothing do nothing when pressed.
    for (int32_t key : {kKeyW, kKeySpace, kKeyA, kKeyReturn, int32_t(19)}) handleKeyPress(context, key, bounds);
    EXPECT_EQ(context.state, Playing);
    EXPECT_EQ(context.radarRange, 128);
    handleKeyPress(context, kKeyEscape, bounds);
    EXPECT_EQ(context.state, Paused);
    handleKeyPress(context, kKeyEscape, bounds);
    EXPECT_EQ(context.state, Playing);

    // Rebound, the new key acts and the old one no longer does.
    const int32_t kKeyP = 19, kKeyPageUp = 75;
    ASSERT_EQ(bindKey(settings.keys, KeyAction::Pause, kKeyP).refusal, BindingRefusal::None);
    ASSERT_EQ(bindKey(settings.keys, KeyAction::RadarWider, kKeyPageUp).refusal, BindingRefusal::None);
    handleKeyPress(context, kKeyEscape, bounds);
    EXPECT_EQ(context.state, Playing);
    handleKeyPress(context, kKeyUp, bounds);
    EXPECT_EQ(context.radarRange, 128);
    handleKeyPress(context, kKeyPageUp, bounds);
    EXPECT_EQ(context.radarRange, 256);
    handleKeyPress(context, kKeyP, bounds);
    EXPECT_EQ(context.state, Paused);
    handleKeyPress(context, kKeyP, bounds);
    EXPECT_EQ(context.state, Playing);
    // A key moved onto a former key of another action takes it over.
    ASSERT_EQ(bindKey(settings.keys, KeyAction::Multisampling, kKeyEscape).refusal, BindingRefusal::None);
    handleKeyPress(context, kKeyEscape, bounds);
    EXPECT_EQ(context.state, Playing);
    EXPECT_EQ(context.multisampleMode, 2);
}

// The ship starts with 10 mines and 100 energy. A primary click fires for 10 energy. A secondary
// click, or a primary click with control held, drops a mine and costs no energy. The other button
// fires, bringing energy from 90 to 80.
TEST_F(EventHandlersTest, ButtonsFireOrDropAMine) {
    struct Click {
        MouseButton button;
        bool control;
        int mines;
        double energy;
    };
    const Click clicks[] = {
        {MouseButton::Primary, false, 10, 90},
        {MouseButton::Secondary, false, 9, 90},
        {MouseButton::Primary, true, 8, 90},
        {MouseButton::Other, false, 8, 80},
    };
    YourShip* ship = fly();
    for (const Click& c : clicks) {
        handleMouseDown(context, c.button, c.control, 100, 100, 0, 0, bounds);
        EXPECT_EQ(ship->minesLeft(), c.mines);
        EXPECT_DOUBLE_EQ(ship->currentEnergy(), c.energy);
    }
}

// A pad's buttons in flight are the mouse's buttons and the keys.
TEST_F(EventHandlersTest, APadFiresDropsMinesPausesAndWorksTheRadarInFlight) {
    // In flight, A fires, B drops a mine, Back turns the radar view, the D-pad's up and down zoom
    // from 128 to 256 and then down to 64, and Start pauses.
    YourShip* ship = fly();
    handlePadInput(context, PadInput::A, bounds);
    EXPECT_DOUBLE_EQ(ship->currentEnergy(), 90);
    handlePadInput(context, PadInput::B, bounds);
    EXPECT_EQ(ship->minesLeft(), 9);
    EXPECT_DOUBLE_EQ(ship->currentEnergy(), 90);
    handlePadInput(context, PadInput::Back, bounds);
    EXPECT_EQ(ship->radarView(), RadarSide);
    handlePadInput(context, PadInput::DpadUp, bounds);
    EXPECT_EQ(context.radarRange, 256);
    handlePadInput(context, PadInput::DpadDown, bounds);
    handlePadInput(context, PadInput::DpadDown, bounds);
    EXPECT_EQ(context.radarRange, 64);
    // The stick and the D-pad's sideways ways do nothing in flight.
    for (PadInput input : {PadInput::StickUp, PadInput::StickDown, PadInput::StickLeft, PadInput::StickRight,
                           PadInput::DpadLeft, PadInput::DpadRight}) {
        handlePadInput(context, input, bounds);
    }
    EXPECT_EQ(context.radarRange, 64);
    EXPECT_EQ(context.state, Playing);

    handlePadInput(context, PadInput::Start, bounds);
    EXPECT_EQ(context.state, Paused);
    EXPECT_EQ(pauseBoxes(), 1);
    // Paused, A and B do nothing, as a click does nothing.
    handlePadInput(context, PadInput::A, bounds);
    handlePadInput(context, PadInput::B, bounds);
    EXPECT_DOUBLE_EQ(ship->currentEnergy(), 90);
    EXPECT_EQ(ship->minesLeft(), 9);
    EXPECT_EQ(context.state, Paused);
    handlePadInput(context, PadInput::Start, bounds);
    EXPECT_EQ(context.state, Playing);
    // Resuming from the pad hides the cursor again, as Escape does.
    EXPECT_TRUE(fake.cursorHidden);
}

// Only an unplug during Playing pauses. A second unplug while paused adds no second box, and the
// other states stay as they are.
TEST_F(EventHandlersTest, APadUnpluggedInFlightPausesTheGame) {
    fly();
    handlePadUnplugged(context);
    EXPECT_EQ(context.state, Paused);
    EXPECT_EQ(pauseBoxes(), 1);
    // Unplugged again while paused, or on any other screen, nothing changes.
    handlePadUnplugged(context);
    EXPECT_EQ(context.state, Paused);
    EXPECT_EQ(pauseBoxes(), 1);
    for (int state : {Menu, ShowingScreen, AwaitingClick, EnteringName}) {
        context.state = state;
        handlePadUnplugged(context);
        EXPECT_EQ(context.state, state);
    }
}

// The band goes 0 to 1 on D-pad down. The stick then moves it down to 2 and back up to 1, and
// D-pad up returns it to 0. Pressing A on band 0 opens the opening page at AwaitingClick.
TEST_F(EventHandlersTest, APadOrReturnMovesOnFromAScreenThatWaitsForAClick) {
    context.state = ShowingScreen;
    context.score = 0;
    handlePadInput(context, PadInput::A, bounds);
    EXPECT_EQ(context.state, Menu);
    EXPECT_FALSE(context.menuHighlight.shown);
    // On the menu the D-pad and the stick move the highlight; the radar stays as it was.
    handlePadInput(context, PadInput::DpadDown, bounds);
    EXPECT_EQ(context.menuHighlight.band, 1);
    EXPECT_TRUE(context.menuHighlight.shown);
    handlePadInput(context, PadInput::StickDown, bounds);
    handlePadInput(context, PadInput::StickUp, bounds);
    handlePadInput(context, PadInput::DpadUp, bounds);
    EXPECT_EQ(context.menuHighlight.band, 0);
    EXPECT_EQ(context.radarRange, 128);
    handlePadInput(context, PadInput::A, bounds);
    EXPECT_EQ(context.state, AwaitingClick);
    // The opening page, then the first level's page, then flight.
    handleKeyPress(context, kKeyReturn, bounds);
    EXPECT_EQ(context.state, AwaitingClick);
    EXPECT_EQ(context.level, 1);
    handlePadInput(context, PadInput::A, bounds);
    EXPECT_EQ(context.state, Playing);
    ASSERT_NE(context.ship, nullptr);
    // In flight Return and the arrows do only what they are bound to.
    handleKeyPress(context, kKeyReturn, bounds);
    handleKeyPress(context, kKeyLeft, bounds);
    EXPECT_EQ(context.state, Playing);
    EXPECT_DOUBLE_EQ(context.ship->currentEnergy(), 100);
}

// initGameContext leaves the context at Menu. Down, Down, Up lands on band 1 and leaves the radar
// at 128.
TEST_F(EventHandlersTest, OnTheMenuTheArrowsMoveTheHighlightWhateverTheyAreBoundTo) {
    ASSERT_EQ(context.state, Menu);
    handleKeyPress(context, kKeyDown, bounds);
    handleKeyPress(context, kKeyDown, bounds);
    handleKeyPress(context, kKeyUp, bounds);
    EXPECT_EQ(context.menuHighlight.band, 1);
    EXPECT_EQ(context.radarRange, 128);
    // A radar key bound elsewhere still works on the menu, as the arrows always did.
    const int32_t kKeyPageUp = 75;
    ASSERT_EQ(bindKey(settings.keys, KeyAction::RadarWider, kKeyPageUp).refusal, BindingRefusal::None);
    handleKeyPress(context, kKeyPageUp, bounds);
    EXPECT_EQ(context.radarRange, 256);
}

// Each case flies a new ship. The click's own dx of 12 is applied by applyPendingTurn and turns
// the ship. Every click, including the one with dx 0, warps the cursor exactly once.
TEST_F(EventHandlersTest, AClickInPlayAlsoSteersByItsOwnMotion) {
    struct Click {
        MouseButton button;
        bool control;
        float dx;
        bool turns;
    };
    const Click clicks[] = {
        {MouseButton::Secondary, false, 12, true},
        {MouseButton::Primary, true, 12, true},
        {MouseButton::Primary, false, 12, true},
        {MouseButton::Secondary, false, 0, false},
    };
    for (const Click& c : clicks) {
        YourShip* ship = fly();
        const AxisAngle before = ship->currentOrientation();
        const int moves = fake.cursorMoves;
        handleMouseDown(context, c.button, c.control, 100, 100, c.dx, 0, bounds);
        applyPendingTurn(context);
        EXPECT_EQ(fake.cursorMoves, moves + 1);
        EXPECT_EQ(ship->currentOrientation().angle != before.angle, c.turns) << int(c.button) << " " << c.control;
    }
}

// While paused, a click neither fires, which would lower energy from 100, nor warps the cursor,
// and motion does not warp it either.
TEST_F(EventHandlersTest, AClickWhilePausedDoesNothing) {
    YourShip* ship = fly();
    context.state = Paused;
    handleMouseDown(context, MouseButton::Primary, false, 100, 100, 30, 30, bounds);
    handleMouseMotion(context, 30, 30, bounds);
    EXPECT_DOUBLE_EQ(ship->currentEnergy(), 100);
    EXPECT_EQ(fake.cursorMoves, 0);
}

// Motion warps the cursor only in Playing and AwaitingClick, and in Playing it also turns the
// ship. Menu, Paused, ShowingScreen and EnteringName leave the warp count at 2.
TEST_F(EventHandlersTest, MotionSteersOnlyWhileFlyingOrAwaiting) {
    YourShip* ship = fly();
    const AxisAngle before = ship->currentOrientation();
    handleMouseMotion(context, 12, 0, bounds);
    applyPendingTurn(context);
    EXPECT_NE(ship->currentOrientation().angle, before.angle);
    EXPECT_EQ(fake.cursorMoves, 1);
    context.state = AwaitingClick;
    handleMouseMotion(context, 12, 0, bounds);
    EXPECT_EQ(fake.cursorMoves, 2);
    for (int state : {Menu, Paused, ShowingScreen, EnteringName}) {
        context.state = state;
        handleMouseMotion(context, 12, 0, bounds);
    }
    EXPECT_EQ(fake.cursorMoves, 2);
}

// The click starts level 1 and flight. The same event's dx of 20 is then dropped, so after
// applyPendingTurn the new ship still faces angle 180.
TEST_F(EventHandlersTest, TheClickThatStartsALevelDropsItsOwnMotion) {
    context.level = 1;
    context.state = AwaitingClick;
    handleMouseDown(context, MouseButton::Primary, false, 450, 350, 20, 0, bounds);
    ASSERT_EQ(context.state, Playing);
    ASSERT_NE(context.ship, nullptr);
    // The level's click set skipNextMotion, and the same event's motion used it up.
    EXPECT_EQ(skipNextMotion, 0);
    applyPendingTurn(context);
    EXPECT_FLOAT_EQ(context.ship->currentOrientation().angle, 180);
}

// A menu click at 300,20 opens the opening page at level 0. A click on a shown screen with score 0
// returns to the menu.
TEST_F(EventHandlersTest, ClicksInTheMenuAndOnAScreenGoToTheirScreens) {
    handleMouseDown(context, MouseButton::Primary, false, 300, 20, 0, 0, bounds);
    EXPECT_EQ(context.state, AwaitingClick);
    EXPECT_EQ(context.level, 0);
    context.state = ShowingScreen;
    context.score = 0;
    handleMouseDown(context, MouseButton::Primary, false, 300, 300, 0, 0, bounds);
    EXPECT_EQ(context.state, Menu);
}

// Each case names a command, its settings-menu item (0 means the check mark is tracked by command
// instead), the member it flips and its preference key.
TEST_F(EventHandlersTest, SettingsFlipTheirCheckMarkAndAreWritten) {
    struct Toggle {
        uint32_t command;
        int item;
        int32_t Settings::*value;
        const char* key;
    };
    const Toggle toggles[] = {
        {kCommandMusic, 1, &Settings::music, "Music"},
        {kCommandSound, 2, &Settings::sound, "Sound"},
        {kCommandDetail, 3, &Settings::highDetail, "HighDetail"},
        {kCommandInvert, 4, &Settings::invert, "Invert"},
        {kCommandGhosts, 5, &Settings::ghosts, "Ghosts"},
        // Checked by their command, wherever they stand in the menu.
        {kCommandClassicTiming, 0, &Settings::classicTiming, "ClassicTiming"},
        {kCommandPauseWhenInactive, 0, &Settings::pauseWhenInactive, "PauseWhenInactive"},
    };
    // Every toggle also writes LastLevel, and it should read back as this 2.
    context.level = 2;
    for (const Toggle& t : toggles) {
        const int32_t before = settings.*t.value;
        EXPECT_EQ(handleCommand(&context, t.command, bounds), ShellAction::None);
        EXPECT_EQ(settings.*t.value, 1 - before) << t.key;
        if (t.item != 0) {
            // The check mark shows the new value, which is on exactly when the value was 0 before.
            EXPECT_EQ(fake.itemChecked[std::make_pair(kSettingsMenu, t.item)], before == 0) << t.key;
        } else {
            EXPECT_EQ(fake.commandChecked[t.command], before == 0) << t.key;
        }
        EXPECT_EQ(readPreference(t.key), 1 - before) << t.key;
        EXPECT_EQ(readPreference("LastLevel"), 2) << t.key;
    }
    // Without a game window the settings still flip.
    handleCommand(nullptr, kCommandInvert, bounds);
    EXPECT_EQ(settings.invert, 0);
    EXPECT_EQ(readPreference("Invert"), 0);
}

// Every setting is first set away from its default, and the file is written with these values, so
// the later reads prove that the reset rewrote the file.
TEST_F(EventHandlersTest, ResetPutsEverySettingOfTheWindowBackAndKeepsIt) {
    settings.music = 0;
    settings.sound = 0;
    settings.highDetail = 1;
    settings.invert = 1;
    settings.musicVolume = 10;
    settings.effectsVolume = 20;
    settings.mouseSensitivity = 300;
    settings.stickDeadZone = 40;
    settings.stickTurnRate = 200;
    ASSERT_EQ(bindKey(settings.keys, KeyAction::Pause, 19).refusal, BindingRefusal::None);
    context.level = 2;
    writeControlPreferences();

    // The reset restores music and sound on, high detail and invert off, volumes and sensitivity
    // 100, dead zone 15, turn rate 90 and the default key bindings.
    EXPECT_EQ(handleCommand(&context, kCommandResetSettings, bounds), ShellAction::None);
    EXPECT_EQ(settings.music, 1);
    EXPECT_EQ(settings.sound, 1);
    EXPECT_EQ(settings.highDetail, 0);
    EXPECT_EQ(settings.invert, 0);
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(settings.effectsVolume, 100);
    EXPECT_EQ(settings.mouseSensitivity, 100);
    EXPECT_EQ(settings.stickDeadZone, 15);
    EXPECT_EQ(settings.stickTurnRate, 90);
    EXPECT_EQ(settings.keys, KeyBindings{});
    // The check marks show the defaults, and the file holds them.
    for (int item : {1, 2}) EXPECT_TRUE((fake.itemChecked[{kSettingsMenu, item}])) << item;
    for (int item : {3, 4}) EXPECT_FALSE((fake.itemChecked[{kSettingsMenu, item}])) << item;
    EXPECT_EQ(readPreference("Music"), 1);
    EXPECT_EQ(readPreference("Invert"), 0);
    EXPECT_EQ(readPreference("MusicVolume"), 100);
    EXPECT_EQ(readPreference("StickTurnRate"), 90);
    // The reset bindings store Escape as the pause key, and LastLevel keeps the current 2.
    EXPECT_EQ(readPreference("KeyPause"), kKeyEscape);
    EXPECT_EQ(readPreference("LastLevel"), 2);
}

// The shell opens the preferences window whether or not a game context exists.
TEST_F(EventHandlersTest, PreferencesAreTheShellsWindowToOpen) {
    EXPECT_EQ(handleCommand(&context, kCommandPreferences, bounds), ShellAction::OpenPreferences);
    EXPECT_EQ(handleCommand(nullptr, kCommandPreferences, bounds), ShellAction::OpenPreferences);
}

// Info turns infoShown to 0 and asks for one redraw.
TEST_F(EventHandlersTest, InfoAndTheTimerFlipTheirFlags) {
    handleCommand(&context, kCommandInfo, bounds);
    EXPECT_EQ(context.infoShown, 0);
    EXPECT_EQ(fake.redraws, 1);

    // Stopping clears running and frameTimer. Restarting after 20 seconds sets lastTick to the
    // current time, so the stopped span is not counted as frame time.
    installFrameTimer(context);
    fake.advanceSeconds(5);
    handleCommand(&context, kCommandTimer, bounds);
    EXPECT_EQ(context.running, 0);
    EXPECT_FALSE(context.frameTimer);
    fake.advanceSeconds(20);
    handleCommand(&context, kCommandTimer, bounds);
    EXPECT_EQ(context.running, 1);
    EXPECT_TRUE(context.frameTimer);
    // Restarting does not count the stopped time.
    EXPECT_EQ(context.lastTick, fake.now);
}

// Window and app commands come back as a ShellAction for the caller to carry out. An unknown code,
// or New Game with no context, returns None.
TEST_F(EventHandlersTest, WindowCommandsAreLeftToTheShell) {
    EXPECT_EQ(handleCommand(&context, kCommandCloseWindow, bounds), ShellAction::CloseWindow);
    EXPECT_EQ(handleCommand(&context, kCommandKeys, bounds), ShellAction::OpenKeys);
    EXPECT_EQ(handleCommand(nullptr, kCommandKeys, bounds), ShellAction::OpenKeys);
    EXPECT_EQ(handleCommand(&context, kCommandQuit, bounds), ShellAction::Quit);
    EXPECT_EQ(handleCommand(&context, kCommandFullScreen, bounds), ShellAction::ToggleFullScreen);
    EXPECT_EQ(handleCommand(&context, fourCharCode("abcd"), bounds), ShellAction::None);
    EXPECT_EQ(handleCommand(nullptr, kCommandNewGame, bounds), ShellAction::None);
}

// New Game resets level and score to 0, opens the opening page and hides the cursor.
TEST_F(EventHandlersTest, NewGameStartsAtTheOpeningPage) {
    context.level = 3;
    context.score = 500;
    handleCommand(&context, kCommandNewGame, bounds);
    EXPECT_EQ(context.state, AwaitingClick);
    EXPECT_EQ(context.level, 0);
    EXPECT_EQ(context.score, 0);
    EXPECT_TRUE(fake.cursorHidden);
}

// Ending a paused game returns the state to Playing with 0 lives, drops pauseBox, and the box
// leaves the World at the next update.
TEST_F(EventHandlersTest, EndingAPausedGameTakesThePauseNoticeAway) {
    fly();
    handleKey(context, GameKey::Escape, bounds);
    ASSERT_EQ(context.state, Paused);
    handleCommand(&context, kCommandEndGame, bounds);
    EXPECT_EQ(context.state, Playing);
    EXPECT_EQ(context.lives, 0);
    EXPECT_EQ(context.pauseBox, nullptr);
    context.world->update(1.0 / 128);
    EXPECT_EQ(pauseBoxes(), 0);
}

TEST_F(EventHandlersTest, EndingAGamePausedAfterTheLevelWasFinishedKeepsThePause) {
    YourShip* ship = fly();
    // Once the ship is activated, End Game leaves the state at Paused and keeps the pause box,
    // even through an update.
    ship->activate();
    handleKey(context, GameKey::Escape, bounds);
    ASSERT_EQ(context.state, Paused);
    handleCommand(&context, kCommandEndGame, bounds);
    EXPECT_EQ(context.state, Paused);
    EXPECT_NE(context.pauseBox, nullptr);
    context.world->update(1.0 / 128);
    EXPECT_EQ(pauseBoxes(), 1);
}

// Game menu item 5 tracks running and item 4 tracks infoShown, and items 2, 4 and 5 are enabled
// while a context exists. With a null context all three are disabled and both items show a check
// mark.
TEST_F(EventHandlersTest, CommandStatusFollowsTheGameWindow) {
    context.running = 0;
    context.infoShown = 1;
    updateCommandStatus(&context);
    EXPECT_TRUE(fake.itemEnabled[std::make_pair(kGameMenu, 5)]);
    EXPECT_FALSE(fake.itemChecked[std::make_pair(kGameMenu, 5)]);
    EXPECT_TRUE(fake.itemEnabled[std::make_pair(kGameMenu, 4)]);
    EXPECT_TRUE(fake.itemChecked[std::make_pair(kGameMenu, 4)]);
    EXPECT_TRUE(fake.itemEnabled[std::make_pair(kGameMenu, 2)]);
    updateCommandStatus(nullptr);
    for (int item : {2, 4, 5}) EXPECT_FALSE(fake.itemEnabled[std::make_pair(kGameMenu, item)]) << item;
    EXPECT_TRUE(fake.itemChecked[std::make_pair(kGameMenu, 5)]);
    EXPECT_TRUE(fake.itemChecked[std::make_pair(kGameMenu, 4)]);
}

}  // namespace
