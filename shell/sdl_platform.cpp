/*
 * Connects the game's platform interface to SDL. Keyboard polling combines SDL's scancode state
 * with the player's bindings and any attached gamepads, and menu calls go to the menu bar state
 * when one is attached. The constructor installs the object as the program's platform. Hiding the
 * cursor tries SDL's relative mode first; without it, moveCursor warps the cursor and records
 * where, so isWarpEcho can drop the motion that warp causes. attachWindow's top offset and scale
 * drive both coordinate conversions.
 */
#include "shell/sdl_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/settings.h"
#include "shell/gamepad.h"

// The game's key numbers are SDL's scancodes.
static_assert(kKeyA == SDL_SCANCODE_A && kKeyD == SDL_SCANCODE_D && kKeyM == SDL_SCANCODE_M &&
              kKeyR == SDL_SCANCODE_R && kKeyS == SDL_SCANCODE_S && kKeyW == SDL_SCANCODE_W);
static_assert(kKeyReturn == SDL_SCANCODE_RETURN && kKeyEscape == SDL_SCANCODE_ESCAPE &&
              kKeySpace == SDL_SCANCODE_SPACE && kKeyPadEnter == SDL_SCANCODE_KP_ENTER);
static_assert(kKeyRight == SDL_SCANCODE_RIGHT && kKeyLeft == SDL_SCANCODE_LEFT && kKeyDown == SDL_SCANCODE_DOWN &&
              kKeyUp == SDL_SCANCODE_UP);
static_assert(kKeyLeftControl == SDL_SCANCODE_LCTRL && kKeyLeftShift == SDL_SCANCODE_LSHIFT &&
              kKeyRightControl == SDL_SCANCODE_RCTRL && kKeyRightShift == SDL_SCANCODE_RSHIFT);
static_assert(kFirstBindableKey == SDL_SCANCODE_A && kLastBindableKey == SDL_SCANCODE_RGUI);

bool isKeyHeld(const Uint8* state, int count, Key key, const KeyBindings& bindings) {
    if (state == nullptr) return false;
    // Scancodes outside the array SDL reported count as released, so a binding out of range never
    // reads past the state.
    auto held = [&](int scancode) { return scancode >= 0 && scancode < count && state[scancode] != 0; };
    switch (key) {
        case Key::Shift: return held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
        case Key::Control: return held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
        default: break;
    }
    // Any other key counts only when it maps to a ship action; what is checked is the scancode
    // bound to that action, not the key's own number.
    const std::optional<KeyAction> action = actionOfShipKey(key);
    return action.has_value() && held(bindings.key(*action));
}

SdlPlatform::SdlPlatform() {
    setPlatform(this);
    if (const char* path = std::getenv("ZARVIK_FRAME_LOG")) frameLog = std::make_unique<FrameLog>(path);
}

SdlPlatform::~SdlPlatform() {
    // Unregisters only while still the installed platform, so a platform installed later is left
    // in place.
    if (&platform() == this) setPlatform(nullptr);
    if (frameLog != nullptr && !frameLog->write()) {
        std::printf("Cannot write the frame log %s: its folder must exist and take a new file.\n",
                    frameLog->path().c_str());
    }
}

uint64_t SdlPlatform::nowMicroseconds() {
    const uint64_t counter = SDL_GetPerformanceCounter();
    // Example: with a frequency of 1,000,000 and a counter of 2,500,000, this gives 2 × 1,000,000
    // plus 500,000 × 1,000,000 / 1,000,000, which is 2,500,000 microseconds.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // Split so the product never overflows, whatever the counter's rate.
    return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}

bool SdlPlatform::isKeyDown(Key key) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return isKeyHeld(state, count, key, settings.keys) || (gamepads_ != nullptr && gamepads_->holds(key));
}

std::string SdlPlatform::keyName(int32_t key) {
    // Zero and numbers at or past SDL's scancode count give an empty name without asking SDL.
    const char* name = key > 0 && key < SDL_NUM_SCANCODES ? SDL_GetScancodeName(SDL_Scancode(key)) : "";
    return name != nullptr ? name : "";
}

void SdlPlatform::rumble(int strengthLow, int strengthHigh, int milliseconds) {
    if (gamepads_ != nullptr) gamepads_->rumble(strengthLow, strengthHigh, milliseconds);
}

void SdlPlatform::hideCursor() {
    if (cursorHidden) return;
    cursorHidden = true;
    SDL_ShowCursor(SDL_DISABLE);
    relativeMouse = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    // When relative mode is refused, SDL's error is cleared so takeWindowSystemError does not
    // report it later; moveCursor warps instead.
    if (!relativeMouse) SDL_ClearError();
}

void SdlPlatform::showCursor() {
    if (!cursorHidden) return;
    cursorHidden = false;
    // Relative mode is left only if this object entered it, and clearing warped stops an old warp
    // point from swallowing motion once the cursor is back.
    if (relativeMouse) SDL_SetRelativeMouseMode(SDL_FALSE);
    relativeMouse = false;
    warped = false;
    SDL_ShowCursor(SDL_ENABLE);
}

bool SdlPlatform::moveCursor(int x, int y) {
    if (window_ == nullptr) return false;
    // In relative mode SDL keeps the hidden cursor in place itself, and a warp would only
    // come back as a motion of its own.
    if (relativeMouse) return false;
    // Game-area pixels become window points, and these are stored before the warp so the motion
    // event it produces can be matched. The call returns false on every path.
    gameAreaToWindow(float(x), float(y), warpX, warpY);
    warped = true;
    SDL_WarpMouseInWindow(window_, warpX, warpY);
    return false;
}

bool SdlPlatform::isWarpEcho(int windowX, int windowY) const {
    // Only an exact match on the warped point counts. warped stays set after a match, so that
    // point keeps reading as an echo until the cursor is shown.
    return warped && !relativeMouse && windowX == warpX && windowY == warpY;
}

bool SdlPlatform::hasMenu(int menu) { return menuBar_ != nullptr && menuBar_->hasMenu(menu); }

void SdlPlatform::setCommandEnabled(uint32_t command, bool enabled) {
    if (menuBar_ != nullptr) menuBar_->setCommandEnabled(command, enabled);
}

void SdlPlatform::setMenuItemEnabled(int menu, int item, bool enabled) {
    if (menuBar_ != nullptr) menuBar_->setItemEnabled(menu, item, enabled);
}

void SdlPlatform::setMenuItemChecked(int menu, int item, bool checked) {
    if (menuBar_ != nullptr) menuBar_->setItemChecked(menu, item, checked);
}

void SdlPlatform::openUrl(const char* address) {
    // SDL starts the desktop's opener directly; the address never passes through a shell.
    if (address != nullptr && SDL_OpenURL(address) != 0) {
        std::fprintf(stderr, "Cannot open %s: %s\n", address, SDL_GetError());
        SDL_ClearError();
    }
}

void SdlPlatform::debugOutput(const char* line) {
    if (line == nullptr) return;
    const size_t length = std::strlen(line);
    // A newline is added only when the line lacks one, and the text goes through %s, so percent
    // signs in it print as they are.
    std::fprintf(stderr, length > 0 && line[length - 1] == '\n' ? "%s" : "%s\n", line);
}

void SdlPlatform::setCommandChecked(uint32_t command, bool checked) {
    if (menuBar_ != nullptr) menuBar_->setCommandChecked(command, checked);
}

bool SdlPlatform::makeGlCurrent() {
    return window_ != nullptr && glContext != nullptr && SDL_GL_MakeCurrent(window_, glContext) == 0;
}

std::string SdlPlatform::takeWindowSystemError() {
    const char* text = SDL_GetError();
    std::string taken = text != nullptr ? text : "";
    SDL_ClearError();
    return taken;
}

void SdlPlatform::swapBuffers() {
    // Without a current context nothing is drawn or swapped, and the swap count and frame log skip
    // that frame, so the first-frame report fires on exactly one frame.
    if (!makeGlCurrent()) return;
    if (beforeSwap) beforeSwap();
    SDL_GL_SwapWindow(window_);
    ++swaps;
    if (frameLog != nullptr) frameLog->record(nowMicroseconds());
    // For the start-up benchmark: with ZARVIK_FIRST_FRAME_LOG set, say on stderr how long
    // after the program's start the first frame was shown (ZARVIK_QUIT_AFTER ends the run).
    if (swaps == 1 && std::getenv("ZARVIK_FIRST_FRAME_LOG") != nullptr) {
        std::fprintf(stderr, "first frame %.4f\n", double(secondsSinceStart()));
    }
}

void SdlPlatform::attachWindow(SDL_Window* window, int gameAreaTop, float pixelsPerPoint) {
    window_ = window;
    gameAreaTop_ = gameAreaTop;
    // A scale that is not positive falls back to 1, so the conversions below never divide by zero.
    pixelsPerPoint_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
}

void SdlPlatform::windowToGameArea(float windowX, float windowY, float& x, float& y) const {
    // Example with pixelsPerPoint 2 and gameAreaTop 40: window point (100, 50) becomes game pixel
    // (200, 60), and gameAreaToWindow turns it back, truncating toward zero.
    x = windowX * pixelsPerPoint_;
    y = windowY * pixelsPerPoint_ - float(gameAreaTop_);
}

void SdlPlatform::gameAreaToWindow(float x, float y, int& windowX, int& windowY) const {
    windowX = int(x / pixelsPerPoint_);
    windowY = int((y + float(gameAreaTop_)) / pixelsPerPoint_);
}

bool SdlPlatform::takeRedrawRequest() {
    const bool requested = redrawRequested;
    redrawRequested = false;
    return requested;
}
