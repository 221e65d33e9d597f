// The keys the player has chosen for the game's actions: thrust, roll and brake, which
// the ship polls, and pause, the radar keys and multisampling, which act when pressed.
// A key is kept as its number on the USB keyboard (the number SDL calls its scancode),
// so the game knows its keys without a window system.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/platform.h"

enum class KeyAction : int32_t {
    ThrustForward,
    ThrustBackward,
    RollLeft,
    RollRight,
    Brake,
    Pause,
    RadarView,
    RadarWider,
    RadarNarrower,
    Multisampling,
};
constexpr int kKeyActionCount = 10;

// The keys the game names: the default bindings, the menus' own keys and the modifiers
// the mouse keeps for itself.
constexpr int32_t kKeyA = 4;
constexpr int32_t kKeyD = 7;
constexpr int32_t kKeyM = 16;
constexpr int32_t kKeyR = 21;
constexpr int32_t kKeyS = 22;
constexpr int32_t kKeyW = 26;
constexpr int32_t kKeyReturn = 40;
constexpr int32_t kKeyEscape = 41;
constexpr int32_t kKeySpace = 44;
constexpr int32_t kKeyF11 = 68;
constexpr int32_t kKeyRight = 79;
constexpr int32_t kKeyLeft = 80;
constexpr int32_t kKeyDown = 81;
constexpr int32_t kKeyUp = 82;
constexpr int32_t kKeyPadEnter = 88;
constexpr int32_t kKeyLeftControl = 224;
constexpr int32_t kKeyLeftShift = 225;
constexpr int32_t kKeyRightControl = 228;
constexpr int32_t kKeyRightShift = 229;
// The keyboard's own keys, from A to the right-hand system key; the numbers beyond are
// media and system keys a desktop keeps for itself.
constexpr int32_t kFirstBindableKey = 4;
constexpr int32_t kLastBindableKey = 231;

struct KeyActionDescription {
    KeyAction action;
    const char* name;   // in the preferences (after "Key") and in the controls window's {name} marks
    const char* title;  // as the settings window lists it
    int32_t defaultKey;
};

// Every action in the order of KeyAction.
extern const KeyActionDescription kKeyActionDescriptions[kKeyActionCount];
const KeyActionDescription& describeKeyAction(KeyAction action);

struct KeyBindings {
    // The defaults: W, S, A, D, Space, Escape, R, Up, Down, M.
    KeyBindings();
    int32_t key(KeyAction action) const { return keys[size_t(action)]; }
    bool operator==(const KeyBindings& other) const = default;

    std::array<int32_t, kKeyActionCount> keys{};
};

// The action bound to a key, none when the key has none.
std::optional<KeyAction> actionOfKey(const KeyBindings& bindings, int32_t key);
// The action behind a key the ship polls: W thrusts forward, S backward, A and D roll,
// Space brakes. Shift and Control are the mouse's and have none.
std::optional<KeyAction> actionOfShipKey(Key key);

// Keys a binding can take: a key of the keyboard other than Shift and Control, which
// steer and fire with the mouse, and F11, which fills the screen.
enum class BindingRefusal { None, NotAKey, KeptForTheMouse, KeptForFullScreen, InUse };
struct BindingResult {
    BindingRefusal refusal = BindingRefusal::None;
    KeyAction holder = KeyAction::ThrustForward;  // the action that has the key, when InUse
};
bool isBindableKey(int32_t key);
// Binds the key to the action unless the key cannot be bound or another action has it;
// a refused binding leaves every key as it was. Binding an action's own key again is no
// change and no refusal.
BindingResult bindKey(KeyBindings& bindings, KeyAction action, int32_t key);
// The few words that say why: "Space is taken by Brake".
std::string refusalText(const BindingResult& result, const std::string& keyName);

// The bindings that stored key numbers give: a number that is no bindable key, or that
// an earlier action already has, leaves that action at its default; should a default
// then meet a key taken, every action takes its default. No two actions ever share a key.
KeyBindings bindingsFromStored(const std::array<int32_t, kKeyActionCount>& stored);

// The line with every {ActionName} replaced by the name of the key bound to that action;
// anything else in braces stays as it is.
std::string withKeyNames(const std::string& line, const KeyBindings& bindings, std::string (*keyName)(int32_t key));
