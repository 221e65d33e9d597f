// The game program: start-up, the one game window with its record, the main loop with
// the 1/30 s frame tick, every window, keyboard, mouse and menu event, and shut-down.
// The game itself and the screenshot tool both run it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/game_context.h"
#include "core/watching.h"
#include "shell/gamepad.h"
#include "shell/interface_description.h"
#include "shell/menu_bar.h"
#include "shell/menu_state.h"
#include "shell/sdl_platform.h"
#include "shell/settings_window.h"

// What a watcher asks of a watched run.
enum class WatchControl { End, Pause, Step, Slower, Faster };

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Everything up to the first tick: the interface description, SDL, the window with
    // its record and GL context, the frame tick and the preferences. 0 when the game can
    // run, else the exit code (after the one line that says why): a game that cannot
    // open its window or draw in it does not start.
    int start();
    // One pass of the main loop: waits at most maxWaitMs for events (less when a tick is
    // due), handles them, ticks, redraws. False once the program is to end.
    bool step(int maxWaitMs);
    // Runs until quit; with quitAfterSeconds > 0 ends by itself after that long.
    int run(double quitAfterSeconds = 0.0);

    GameContext* game() { return game_.get(); }
    SDL_Window* window() const { return window_; }
    SdlPlatform& sdlPlatform() { return platform_; }
    Gamepads& gamepads() { return gamepads_; }
    SettingsWindow& settingsWindow() { return settingsWindow_; }
    // The menu bar's items as the game has set them: enabled, checked.
    const MenuBarState& menuBarState() const { return menuState; }
    // Sends a menu command as if it had been chosen.
    void sendCommand(uint32_t command) { pendingCommands.push_back(command); }
    // Draws a frame with the menu bar and returns the whole window's picture (top row
    // first); null without a GL context. The caller frees it.
    SDL_Surface* captureWindow();
    // The game area in the coordinates clicks and cursor moves use.
    ContentRect gameArea() const;

    // Watches the best run of level in the window; false, with the reason on the error
    // line, when it cannot be watched. Ends whatever was watched before.
    bool watchBestRun(int32_t level);
    void stopWatching();
    Watching* watching() { return watching_.get(); }

private:
    bool createGameWindow();
    // Begins a game in flight on the level the text names (ZARVIK_START_LEVEL), or says
    // there is no such level and leaves the game at its menu.
    void startAtLevel(const std::string& text);
    // The game area's size in pixels for the window as it is: its drawing less the menu
    // bar above it, the bar's scale set to match.
    void fitGameArea(int& width, int& height);
    void closeGameWindow();
    void startSound();
    // Starts SDL's video on a display the player can see; false, said why, when there is
    // none.
    bool startVideo();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKeyDown(const SDL_KeyboardEvent& event);
    void handleMouseEvent(const SDL_Event& event);
    void handlePadEvent(const SDL_Event& event);
    void runCommands();
    // While a run is watched the keys and the pad's buttons are the watching's: true when
    // the key was taken so.
    bool handleWatchKey(const SDL_KeyboardEvent& event);
    void controlWatching(WatchControl control);
    void tick();
    // The time between two ticks: a display refresh, or the classic 1/30 s.
    uint64_t tickMicroseconds() const;
    // How often the window's display refreshes.
    void measureDisplay();
    void setFullScreen(bool on);
    void redraw();
    void beforeSwap();
    bool gameWillDrawItself() const;

    SdlPlatform platform_;
    Gamepads gamepads_;
    InterfaceDescription description;
    MenuBarState menuState;
    SettingsWindow settingsWindow_;
    std::unique_ptr<MenuBar> menuBar;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<GameContext> game_;
    // A best run being watched in the window, over the live game it has set aside.
    std::unique_ptr<Watching> watching_;
    bool sdlStarted = false;
    bool audioStarted = false;
    bool quitting = false;
    uint64_t nextTick = 0;
    uint64_t displayTickMicroseconds = 1000000 / 60;
    // The driver's swaps wait for the display's refresh, so they pace the ticks.
    bool swapPaces = false;
    int quickSwaps = 0;
    // The window's size before it went full screen, to come back to.
    int windowedWidth = 0;
    int windowedHeight = 0;
    std::vector<uint32_t> pendingCommands;
    SDL_Surface* capture = nullptr;
    bool captureRequested = false;
    // The level ZARVIK_START_LEVEL asks for, until the first frame has been shown.
    std::optional<std::string> startLevelText;
};
