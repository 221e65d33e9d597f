// The platform the game runs on at home: SDL's clock, keyboard and mouse, the GL
// window, the ImGui menu bar (its state kept here for drawing), the browser and
// stderr as the debug log.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "core/bindings.h"
#include "core/platform.h"
#include "shell/frame_log.h"
#include "shell/menu_state.h"

// Whether the keyboard (SDL's state of count keys) holds the key the ship polls: the key
// the player bound to its action, or either Shift or Control.
bool isKeyHeld(const Uint8* state, int count, Key key, const KeyBindings& bindings);

class Gamepads;

class SdlPlatform : public Platform {
public:
    // Installs itself as the program's platform for its lifetime.
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    uint64_t nowMicroseconds() override;
    // The bound key, or a pad's trigger or X for the keys they stand for.
    bool isKeyDown(Key key) override;
    std::string keyName(int32_t key) override;

    void hideCursor() override;
    void showCursor() override;
    // Never echoes to the game: in relative mode the cursor is not moved at all, and the
    // motion a warp causes is recognised here by its place (isWarpEcho) and dropped.
    bool moveCursor(int x, int y) override;

    bool hasMenu(int menu) override;
    void setCommandEnabled(uint32_t command, bool enabled) override;
    void setMenuItemEnabled(int menu, int item, bool enabled) override;
    void setMenuItemChecked(int menu, int item, bool checked) override;
    void setCommandChecked(uint32_t command, bool checked) override;

    void openUrl(const char* address) override;
    void debugOutput(const char* line) override;
    void quit() override { quitRequested_ = true; }
    void requestRedraw() override { redrawRequested = true; }

    bool makeGlCurrent() override;
    // Draws the menu bar and the other ImGui windows over the frame, then shows it.
    void swapBuffers() override;
    std::string takeWindowSystemError() override;

    // The synthesiser comes from whatever source the sound output installed; none
    // until then.
    NoteAllocator* openNoteAllocator() override { return noteSource != nullptr ? noteSource() : nullptr; }
    void closeNoteAllocator(NoteAllocator*) override {}
    void setNoteAllocatorSource(NoteAllocator* (*source)()) { noteSource = source; }

    void rumble(int strengthLow, int strengthHigh, int milliseconds) override;
    // The player's pads; none until the game has started them.
    void setGamepads(Gamepads* pads) { gamepads_ = pads; }

    // The window; the game area starts gameAreaTop pixels below its top, under the menu
    // bar. A pixel of the drawing may be smaller than a point of the window's (on a
    // display of high density): pixelsPerPoint says how many make a point.
    void attachWindow(SDL_Window* window, int gameAreaTop, float pixelsPerPoint = 1.0f);
    SDL_Window* window() const { return window_; }
    int gameAreaTop() const { return gameAreaTop_; }
    // A point of the window (as mouse events give it) in pixels of the game area, and back.
    void windowToGameArea(float windowX, float windowY, float& x, float& y) const;
    void gameAreaToWindow(float x, float y, int& windowX, int& windowY) const;
    void attachGlContext(SDL_GLContext context) { glContext = context; }
    void detachGlContext() { glContext = nullptr; }

    void setMenuBar(MenuBarState* menuBar) { menuBar_ = menuBar; }
    // Runs before every buffer swap with the game's frame in the back buffer.
    void setBeforeSwap(std::function<void()> hook) { beforeSwap = std::move(hook); }

    bool quitRequested() const { return quitRequested_; }
    // True once after each redraw request.
    bool takeRedrawRequest();
    int swapCount() const { return swaps; }

    bool isCursorHidden() const { return cursorHidden; }
    // While the cursor is hidden SDL's relative mouse gives endless motion; where it
    // cannot, the game warps the cursor back itself, and the motion that warp causes is
    // not the player's.
    bool isWarpEcho(int windowX, int windowY) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext glContext = nullptr;
    int gameAreaTop_ = 0;
    float pixelsPerPoint_ = 1.0f;
    MenuBarState* menuBar_ = nullptr;
    std::function<void()> beforeSwap;
    NoteAllocator* (*noteSource)() = nullptr;
    Gamepads* gamepads_ = nullptr;
    bool quitRequested_ = false;
    bool redrawRequested = false;
    int swaps = 0;
    bool cursorHidden = false;
    bool relativeMouse = false;
    bool warped = false;
    int warpX = 0, warpY = 0;  // window coordinates of the last warp
    // The moment of every frame shown, while ZARVIK_FRAME_LOG asks for them.
    std::unique_ptr<FrameLog> frameLog;
};
