/*
 * Tests the key-binding rules: each action's default key, which polled ship keys stand for which
 * action, rebinding through bindKey and its refusals, how bindingsFromStored cleans stored keys,
 * and how withKeyNames fills the {Action} marks in the controls lines. Each test builds its own
 * KeyBindings, so no state passes between tests. Key names come from fakeName, so every expected
 * text shows the bare key code.
 */
#include "core/bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Names a key by its code in angle brackets, so 44 becomes "<44>", the form every expected text
// below is written in.
std::string fakeName(int32_t key) { return "<" + std::to_string(key) + ">"; }

TEST(KeyBindings, TheDefaultsAreTheKeysTheGameAlwaysHad) {
    const KeyBindings b;
    EXPECT_EQ(b.key(KeyAction::ThrustForward), kKeyW);
    EXPECT_EQ(b.key(KeyAction::ThrustBackward), kKeyS);
    EXPECT_EQ(b.key(KeyAction::RollLeft), kKeyA);
    EXPECT_EQ(b.key(KeyAction::RollRight), kKeyD);
    EXPECT_EQ(b.key(KeyAction::Brake), kKeySpace);
    EXPECT_EQ(b.key(KeyAction::Pause), kKeyEscape);
    EXPECT_EQ(b.key(KeyAction::RadarView), kKeyR);
    EXPECT_EQ(b.key(KeyAction::RadarWider), kKeyUp);
    EXPECT_EQ(b.key(KeyAction::RadarNarrower), kKeyDown);
    EXPECT_EQ(b.key(KeyAction::Multisampling), kKeyM);
    // Every action is described in its own place, under a name of its own.
    std::set<std::string> names;
    // The descriptions table is indexed by action, so entry i must describe action i. Putting the
    // names in a set catches any two actions that share a name, because a repeat leaves the set
    // smaller than kKeyActionCount.
    for (int i = 0; i < kKeyActionCount; ++i) {
        EXPECT_EQ(int(kKeyActionDescriptions[i].action), i);
        names.insert(kKeyActionDescriptions[i].name);
    }
    EXPECT_EQ(names.size(), size_t(kKeyActionCount));
}

TEST(KeyBindings, TheShipsPolledKeysAreTheirActions) {
    EXPECT_EQ(actionOfShipKey(Key::W), KeyAction::ThrustForward);
    EXPECT_EQ(actionOfShipKey(Key::S), KeyAction::ThrustBackward);
    EXPECT_EQ(actionOfShipKey(Key::A), KeyAction::RollLeft);
    EXPECT_EQ(actionOfShipKey(Key::D), KeyAction::RollRight);
    EXPECT_EQ(actionOfShipKey(Key::Space), KeyAction::Brake);
    // Shift and Control, which bindKey keeps for the mouse, stand for no ship action.
    EXPECT_EQ(actionOfShipKey(Key::Shift), std::nullopt);
    EXPECT_EQ(actionOfShipKey(Key::Control), std::nullopt);
}

TEST(KeyBindings, AReboundKeyActsAndTheOldOneNoLonger) {
    KeyBindings b;
    const int32_t kKeyT = 23;
    const BindingResult r = bindKey(b, KeyAction::ThrustForward, kKeyT);
    EXPECT_EQ(r.refusal, BindingRefusal::None);
    EXPECT_EQ(b.key(KeyAction::ThrustForward), kKeyT);
    EXPECT_EQ(actionOfKey(b, kKeyT), KeyAction::ThrustForward);
    // The old key is released at once, so W maps to no action and can be bound again below.
    EXPECT_EQ(actionOfKey(b, kKeyW), std::nullopt);
    // The freed key can go to another action.
    EXPECT_EQ(bindKey(b, KeyAction::Pause, kKeyW).refusal, BindingRefusal::None);
    EXPECT_EQ(actionOfKey(b, kKeyW), KeyAction::Pause);
    EXPECT_EQ(actionOfKey(b, kKeyEscape), std::nullopt);
}

TEST(KeyBindings, AKeyInUseOrKeptForTheMouseOrTheFullScreenIsRefusedAndNothingChanges) {
    struct RefusalCase {
        KeyAction action;
        int32_t key;
        BindingRefusal refusal;
        KeyAction holder;
        const char* text;
    };
    const RefusalCase kCases[] = {
        {KeyAction::ThrustForward, kKeySpace, BindingRefusal::InUse, KeyAction::Brake, "<44> is taken by Brake"},
        {KeyAction::Pause, kKeyUp, BindingRefusal::InUse, KeyAction::RadarWider, "<82> is taken by Radar range out"},
        {KeyAction::Brake, kKeyLeftShift, BindingRefusal::KeptForTheMouse, KeyAction::ThrustForward, "<225> is kept for the mouse"},
        {KeyAction::Brake, kKeyRightControl, BindingRefusal::KeptForTheMouse, KeyAction::ThrustForward,
         "<228> is kept for the mouse"},
        {KeyAction::Pause, kKeyF11, BindingRefusal::KeptForFullScreen, KeyAction::ThrustForward,
         "<68> is kept for the full screen"},
        {KeyAction::Brake, 0, BindingRefusal::NotAKey, KeyAction::ThrustForward, "That key cannot be bound"},
        {KeyAction::Brake, 3, BindingRefusal::NotAKey, KeyAction::ThrustForward, "That key cannot be bound"},
        {KeyAction::Brake, 232, BindingRefusal::NotAKey, KeyAction::ThrustForward, "That key cannot be bound"},
        {KeyAction::Brake, -7, BindingRefusal::NotAKey, KeyAction::ThrustForward, "That key cannot be bound"},
    };
    // Every case starts from fresh defaults. The holder is compared only for InUse; the other rows
    // fill it with ThrustForward just to complete the struct. The last check shows that a refused
    // binding changes no key.
    for (const auto& c : kCases) {
        KeyBindings b;
        const BindingResult r = bindKey(b, c.action, c.key);
        EXPECT_EQ(r.refusal, c.refusal) << c.key;
        if (c.refusal == BindingRefusal::InUse) {
            EXPECT_EQ(r.holder, c.holder) << c.key;
        }
        EXPECT_EQ(refusalText(r, fakeName(c.key)), c.text);
        EXPECT_EQ(b, KeyBindings{}) << c.key;
    }
    // An action's own key again is no conflict.
    KeyBindings b;
    EXPECT_EQ(bindKey(b, KeyAction::Brake, kKeySpace).refusal, BindingRefusal::None);
    EXPECT_EQ(b, KeyBindings{});
    // A result with no refusal gives empty text, whatever the key is called.
    EXPECT_EQ(refusalText(BindingResult{}, "Space"), "");
    // The edges of the keyboard's keys, the first once A has moved away from it.
    EXPECT_EQ(bindKey(b, KeyAction::RollLeft, 20).refusal, BindingRefusal::None);
    // This succeeds only because RollLeft was just moved off the first bindable key; while A held
    // that key, Brake would have been refused with InUse.
    EXPECT_EQ(bindKey(b, KeyAction::Brake, kFirstBindableKey).refusal, BindingRefusal::None);
    EXPECT_EQ(bindKey(b, KeyAction::Brake, kLastBindableKey).refusal, BindingRefusal::None);
}

TEST(KeyBindings, StoredKeysAreTakenUnlessTheyAreNoKeyOrRepeatAnEarlierOne) {
    struct StoredCase {
        const char* what;
        std::array<int32_t, kKeyActionCount> stored;
        std::array<int32_t, kKeyActionCount> bound;
    };
    // Taken from a default KeyBindings, so the table follows any change to the defaults.
    const std::array<int32_t, kKeyActionCount> defaults = KeyBindings{}.keys;
    // Stored keys are cleaned one action at a time. A key that is out of range, kept for the mouse
    // or the full screen, or already taken by an earlier action falls back to that action's
    // default. Trace of "a repeat falls back to a free default": Brake repeats Thrust's 26 and
    // falls back to 44. That makes Pause's stored 44 a repeat, so Pause falls back to 41, which
    // gives the defaults.
    const StoredCase kCases[] = {
        {"the defaults", defaults, defaults},
        {"all moved", {23, 24, 25, 27, 28, 29, 30, 31, 32, 33}, {23, 24, 25, 27, 28, 29, 30, 31, 32, 33}},
        {"two swapped", {22, 26, 4, 7, 44, 41, 21, 82, 81, 16}, {22, 26, 4, 7, 44, 41, 21, 82, 81, 16}},
        {"out of range", {-1, 0, 1000, 7, 44, 41, 21, 82, 81, 16}, defaults},
        {"a modifier", {225, 22, 4, 7, 44, 41, 21, 82, 81, 16}, defaults},
        {"the full screen's key", {26, 22, 4, 7, 44, 68, 21, 82, 81, 16}, defaults},
        {"a repeat keeps the first", {23, 23, 4, 7, 44, 41, 21, 82, 81, 16}, {23, 22, 4, 7, 44, 41, 21, 82, 81, 16}},
        {"brake and pause swapped", {26, 22, 4, 7, 41, 44, 21, 82, 81, 16}, {26, 22, 4, 7, 41, 44, 21, 82, 81, 16}},
        {"a repeat falls back to a free default", {26, 22, 4, 7, 26, 44, 21, 82, 81, 16}, defaults},
        // Pause repeats Escape and falls back to it, but thrust has it: every action takes its default.
        {"a fallback that collides", {41, 22, 4, 7, 44, 41, 21, 82, 81, 16}, defaults},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(bindingsFromStored(c.stored).keys, c.bound) << c.what;
    }
}

TEST(KeyBindings, TheControlsLinesNameTheBoundKeys) {
    KeyBindings b;
    // RollLeft is moved to 20 first, which shows that the marks follow the current binding and not
    // the default.
    ASSERT_EQ(bindKey(b, KeyAction::RollLeft, 20).refusal, BindingRefusal::None);
    struct LineCase {
        const char* line;
        const char* shown;
    };
    const LineCase kCases[] = {
        {"{ThrustForward}: thrust forward", "<26>: thrust forward"},
        {"{RollLeft} and {RollRight}: roll", "<20> and <7>: roll"},
        {"no marks", "no marks"},
        {"{Unknown} stays", "{Unknown} stays"},
        {"{Brake", "{Brake"},
        {"}{Pause}{", "}<41>{"},
        {"", ""},
    };
    // Only a complete {Name} of a known action is replaced. An unknown name, an unclosed brace, or
    // stray braces around a mark are copied unchanged.
    for (const auto& c : kCases) EXPECT_EQ(withKeyNames(c.line, b, fakeName), c.shown) << c.line;
}

}  // namespace
