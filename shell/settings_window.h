// The settings window (Settings > Preferences...): every setting of the game in one
// ImGui window beside the controls window. The switches of the settings menu, and full
// screen, are switched through the menu's own commands, so its check marks and this window always
// show the same; the volumes, the mouse's and the stick's response and the keys are
// changed here and kept in the preferences as soon as they are let go of.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "shell/interface_description.h"

class Gamepads;

// A key's name as the keyboard shows it ("W", "Space", "Escape"), or its number.
std::string keyName(int32_t key);

class SettingsWindow {
public:
    // The window's title and first size; without a description the game's own.
    void setDescription(const WindowDescription* description) { description_ = description; }
    void open() { open_ = true; }
    void close();
    bool isOpen() const { return open_; }

    // Draws the window into the current ImGui frame (below a menu bar menuBarHeight high);
    // the menu commands its switches and its reset ask for are queued on commands.
    void draw(std::vector<uint32_t>& commands, const Gamepads* pads, float menuBarHeight);

    // A binding is set by pressing the new key: after the action's button is clicked,
    // the next key pressed is the window's.
    void waitForKey(KeyAction action);
    bool isWaitingForKey() const { return waiting.has_value(); }
    std::optional<KeyAction> waitingAction() const { return waiting; }
    // Binds the key pressed to the action waiting for it and keeps the bindings; a key
    // that is in use or cannot be bound is refused and the reason shown.
    void takeKey(int32_t key);
    // What the window says of the last binding: empty, or why it was refused.
    const std::string& message() const { return message_; }

    // Where a control was last drawn, in the window's pixels, by its title (a key's button
    // by its action's name): where a click reaches it.
    struct Place {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float x() const { return (left + right) / 2.0f; }
        float y() const { return (top + bottom) / 2.0f; }
    };
    std::optional<Place> controlPlace(const std::string& title) const;

private:
    const WindowDescription* description_ = nullptr;
    bool open_ = false;
    std::optional<KeyAction> waiting;
    std::string message_;
    std::map<std::string, Place> places;
};
