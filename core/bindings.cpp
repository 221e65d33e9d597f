/*
 * Holds the table of actions with their preference names, titles and default keys, and the rules
 * that govern a player's bindings. KeyBindings starts from the table's defaults. bindKey and
 * bindingsFromStored both keep every action on a key of its own, and actionOfKey finds the action
 * holding a key by walking the table in KeyAction order. refusalText turns a bindKey result into
 * words, and withKeyNames fills {name} marks in text with the names of the bound keys.
 */
#include "core/bindings.h"

// Each entry sits at the index of its own action, which describeKeyAction and the constructor rely
// on; the ten default keys are all different.
const KeyActionDescription kKeyActionDescriptions[kKeyActionCount] = {
    {KeyAction::ThrustForward, "ThrustForward", "Thrust forward", kKeyW},
    {KeyAction::ThrustBackward, "ThrustBackward", "Thrust backward", kKeyS},
    {KeyAction::RollLeft, "RollLeft", "Roll left", kKeyA},
    {KeyAction::RollRight, "RollRight", "Roll right", kKeyD},
    {KeyAction::Brake, "Brake", "Brake", kKeySpace},
    {KeyAction::Pause, "Pause", "Pause and resume", kKeyEscape},
    {KeyAction::RadarView, "RadarView", "Next radar view", kKeyR},
    {KeyAction::RadarWider, "RadarWider", "Radar range out", kKeyUp},
    {KeyAction::RadarNarrower, "RadarNarrower", "Radar range in", kKeyDown},
    {KeyAction::Multisampling, "Multisampling", "Multisampling", kKeyM},
};

// Indexes the table directly, so action must be one of the ten KeyAction values.
const KeyActionDescription& describeKeyAction(KeyAction action) { return kKeyActionDescriptions[size_t(action)]; }

KeyBindings::KeyBindings() {
    for (const KeyActionDescription& d : kKeyActionDescriptions) keys[size_t(d.action)] = d.defaultKey;
}

// Returns the first action in table order whose bound key matches; in bindings without duplicates
// that is the only one.
std::optional<KeyAction> actionOfKey(const KeyBindings& bindings, int32_t key) {
    for (const KeyActionDescription& d : kKeyActionDescriptions) {
        if (bindings.key(d.action) == key) return d.action;
    }
    return std::nullopt;
}

// Fixed to the ship's physical keys; the player's bindings are not consulted here.
std::optional<KeyAction> actionOfShipKey(Key key) {
    switch (key) {
        case Key::W: return KeyAction::ThrustForward;
        case Key::S: return KeyAction::ThrustBackward;
        case Key::A: return KeyAction::RollLeft;
        case Key::D: return KeyAction::RollRight;
        case Key::Space: return KeyAction::Brake;
        case Key::Shift:
        case Key::Control: return std::nullopt;
    }
    return std::nullopt;
}

// Example: 225 (left Shift) lies inside 4 ... 231 but is refused; 3 and 232 fall outside the
// range.
bool isBindableKey(int32_t key) {
    if (key < kFirstBindableKey || key > kLastBindableKey) return false;
    return key != kKeyLeftShift && key != kKeyRightShift && key != kKeyLeftControl && key != kKeyRightControl &&
           key != kKeyF11;
}

BindingResult bindKey(KeyBindings& bindings, KeyAction action, int32_t key) {
    BindingResult result;
    // Checked before isBindableKey so that a number out of range reports NotAKey rather than being
    // taken for a mouse key.
    if (key < kFirstBindableKey || key > kLastBindableKey) {
        result.refusal = BindingRefusal::NotAKey;
        return result;
    }
    if (!isBindableKey(key)) {
        // Inside the range only F11 and the four Shift and Control keys fail isBindableKey, so
        // anything but F11 here is one of those modifiers.
        result.refusal = key == kKeyF11 ? BindingRefusal::KeptForFullScreen : BindingRefusal::KeptForTheMouse;
        return result;
    }
    const std::optional<KeyAction> holder = actionOfKey(bindings, key);
    // A key this same action already holds passes through and is written again unchanged, with no
    // refusal.
    if (holder.has_value() && *holder != action) {
        result.refusal = BindingRefusal::InUse;
        result.holder = *holder;
        return result;
    }
    bindings.keys[size_t(action)] = key;
    return result;
}

std::string refusalText(const BindingResult& result, const std::string& keyName) {
    switch (result.refusal) {
        case BindingRefusal::None:
            return {};
        case BindingRefusal::NotAKey:
            return "That key cannot be bound";
        case BindingRefusal::KeptForTheMouse:
            return keyName + " is kept for the mouse";
        case BindingRefusal::KeptForFullScreen:
            return keyName + " is kept for the full screen";
        case BindingRefusal::InUse:
            return keyName + " is taken by " + describeKeyAction(result.holder).title;
    }
    return {};
}

KeyBindings bindingsFromStored(const std::array<int32_t, kKeyActionCount>& stored) {
    KeyBindings bindings;
    for (const KeyActionDescription& d : kKeyActionDescriptions) {
        const int32_t key = stored[size_t(d.action)];
        bool taken = false;
        // taken looks only at actions earlier in table order, so of two actions with the same
        // stored key the earlier keeps it and the later falls back to its default.
        for (size_t earlier = 0; earlier < size_t(d.action); ++earlier) taken = taken || bindings.keys[earlier] == key;
        bindings.keys[size_t(d.action)] = isBindableKey(key) && !taken ? key : d.defaultKey;
    }
    // A fallback default can still collide. If ThrustForward stored kKeyD (7) and RollRight stored
    // 7 as well, RollRight falls back to its default 7 and the pair matches here, so every action
    // returns to the defaults.
    for (size_t a = 0; a < bindings.keys.size(); ++a) {
        for (size_t b = a + 1; b < bindings.keys.size(); ++b) {
            if (bindings.keys[a] == bindings.keys[b]) return KeyBindings{};
        }
    }
    return bindings;
}

// Example: "{Brake} to stop" with Brake on kKeySpace gives keyName(44) followed by " to stop".
std::string withKeyNames(const std::string& line, const KeyBindings& bindings, std::string (*keyName)(int32_t key)) {
    std::string out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t open = line.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : line.find('}', open);
        // With no '{' left, or a '{' with no '}' after it, the rest of the line is copied
        // unchanged by the append after the loop.
        if (close == std::string::npos) break;
        out.append(line, at, open - at);
        // The name runs from just after this '{' to the first '}' after it, so "{{Brake}" reads
        // the name "{Brake", finds no action and is kept as written.
        const std::string name = line.substr(open + 1, close - open - 1);
        const KeyActionDescription* found = nullptr;
        for (const KeyActionDescription& d : kKeyActionDescriptions) {
            if (name == d.name) found = &d;
        }
        // A null keyName leaves every mark in the line as written.
        if (found != nullptr && keyName != nullptr) {
            out += keyName(bindings.key(found->action));
        } else {
            out.append(line, open, close - open + 1);
        }
        at = close + 1;
    }
    out.append(line, at, std::string::npos);
    return out;
}
