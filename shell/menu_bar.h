// The menu bar along the top of the game window and the controls window, drawn with
// Dear ImGui over every frame just before it is shown. Chosen items queue their
// commands; the main loop carries them out after the frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/interface_description.h"
#include "shell/menu_state.h"

class Gamepads;
class SettingsWindow;

class MenuBar {
public:
    // Makes the ImGui context; the bar's height is known from then on.
    MenuBar();
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Pixels the bar takes above the game area.
    int height() const { return height_; }
    // The bar's height at a scale: its font and padding grow with the game's panels.
    int heightAt(float scale) const;
    // Draws the bar (and its windows) at this scale from the next frame on.
    void setScale(float scale);
    float scale() const { return scale_; }

    // Binds ImGui to the window and its GL context (current); stop before the context goes.
    bool start(SDL_Window* window);
    void stop();
    bool isStarted() const { return started; }

    void setContents(const MenuBarState* state, const WindowDescription* keysWindow);
    // The settings window, drawn with the bar; its switches send their menu commands.
    void setSettingsWindow(SettingsWindow* window, const Gamepads* pads) {
        settingsWindow = window;
        gamepads = pads;
    }
    void openKeysWindow() { keysOpen = true; }

    // The list of levels whose best run can be watched, as (level, how it reads); the
    // level picked from it is taken once, 0 when none was.
    void openWatchPicker(std::vector<std::pair<int, std::string>> levels);
    int takeWatchPick();

    // Every event goes through here first. While mouseBlocked the bar and windows see no mouse.
    void processEvent(const SDL_Event& event);
    void setMouseBlocked(bool blocked);
    // Whether a mouse event at this moment is the bar's or a window's, not the game's.
    bool wantsMouse() const;
    // Whether keys typed now are text for a window (a value typed into a slider).
    bool wantsText() const;

    // Draws the bar and windows into the current frame.
    void draw();
    // Whether the bar still needs a frame to answer input it has had: a click is seen
    // over two frames (press, then release) and a menu opened by it shows from the frame
    // after. While the game draws nothing itself these frames must be asked for.
    bool owesFrame() const { return framesOwed > 0; }
    std::vector<uint32_t> takeCommands();

private:
    int height_ = 0;
    int unitHeight = 0;
    float scale_ = 1.0f;
    bool fontsStale = false;
    bool started = false;
    bool keysOpen = false;
    bool pickerOpen = false;
    std::vector<std::pair<int, std::string>> pickerLevels;
    int watchPick = 0;
    bool popupOpen = false;
    bool mouseBlocked = false;
    int framesOwed = 0;
    const MenuBarState* state = nullptr;
    const WindowDescription* keys = nullptr;
    SettingsWindow* settingsWindow = nullptr;
    const Gamepads* gamepads = nullptr;
    std::vector<uint32_t> commands;
};
