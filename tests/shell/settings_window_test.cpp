/*
 * Tests the settings window on its own, with a fake platform and no display, through the
 * key-binding steps a click and a key press would drive. A key is taken for an action only between
 * waitForKey and the next takeKey; a refused key still ends the wait and leaves its reason in
 * message(). Each test starts from default global settings and a preferences file of its own, so
 * readPreference sees only what that test wrote.
 */
#include "shell/settings_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/settings.h"
#include "persist/preferences.h"
#include "tests/support/fake_platform.h"

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs from sharing one file, and the remove drops a
        // file left by an earlier run.
        path = testing::TempDir() + "zarvik_settings_window_" + std::to_string(getpid());
        std::remove(path.c_str());
        setPreferencesPath(path);
        settings = Settings{};
    }
    void TearDown() override {
        std::remove(path.c_str());
        setPreferencesPath("");
        // Settings are global, so defaults are put back for the next test.
        settings = Settings{};
    }

    FakePlatform fake;
    std::string path;
    SettingsWindow window;
};

TEST(KeyName, IsTheNameTheKeyboardShows) {
    EXPECT_EQ(keyName(kKeyW), "W");
    EXPECT_EQ(keyName(kKeySpace), "Space");
    EXPECT_EQ(keyName(kKeyEscape), "Escape");
    EXPECT_EQ(keyName(kKeyUp), "Up");
    EXPECT_EQ(keyName(kKeyPadEnter), "Keypad Enter");
    // A number with no name, or none at all, is still told.
    EXPECT_EQ(keyName(0), "Key 0");
    EXPECT_EQ(keyName(-3), "Key -3");
    EXPECT_EQ(keyName(100000), "Key 100000");
}

TEST_F(SettingsWindowTest, TheNextKeyPressedIsBoundAndKept) {
    EXPECT_FALSE(window.isWaitingForKey());
    // With no action waiting, a key press binds nothing.
    window.takeKey(19);
    EXPECT_EQ(settings.keys, KeyBindings{});

    window.waitForKey(KeyAction::Pause);
    EXPECT_TRUE(window.isWaitingForKey());
    EXPECT_EQ(window.waitingAction(), KeyAction::Pause);
    window.takeKey(19);
    EXPECT_FALSE(window.isWaitingForKey());
    EXPECT_EQ(settings.keys.key(KeyAction::Pause), 19);
    EXPECT_EQ(window.message(), "");
    EXPECT_EQ(readPreference("KeyPause"), 19);
    // The next key is the game's again.
    window.takeKey(20);
    EXPECT_EQ(settings.keys.key(KeyAction::Pause), 19);
}

TEST_F(SettingsWindowTest, AKeyInUseIsRefusedWithTheReasonAndNothingIsKept) {
    window.waitForKey(KeyAction::Brake);
    window.takeKey(kKeyW);
    EXPECT_FALSE(window.isWaitingForKey());
    EXPECT_EQ(window.message(), "W is taken by Thrust forward");
    EXPECT_EQ(settings.keys, KeyBindings{});
    // No preference was written for the refused key, so reading it gives -1.
    EXPECT_EQ(readPreference("KeyBrake"), -1);

    window.waitForKey(KeyAction::Brake);
    EXPECT_EQ(window.message(), "");
    // A free key can still be refused, here for a reason other than another action's binding.
    window.takeKey(kKeyLeftShift);
    EXPECT_EQ(window.message(), "Left Shift is kept for the mouse");
    // Pressing the action's own key again is no refusal.
    window.waitForKey(KeyAction::Brake);
    window.takeKey(kKeySpace);
    EXPECT_EQ(window.message(), "");
    EXPECT_EQ(settings.keys, KeyBindings{});
}

TEST_F(SettingsWindowTest, ClosingTheWindowStopsWaitingForAKey) {
    window.open();
    window.waitForKey(KeyAction::RadarView);
    // Closing also ends a pending wait and drops the controls' places.
    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.isWaitingForKey());
    EXPECT_FALSE(window.controlPlace("Music").has_value());
}

}  // namespace
