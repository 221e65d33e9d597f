// What the player's keys, mouse and menu commands do to the game: pausing, the radar
// keys, clicks routed by the game state, steering, and the menu commands with their
// check marks. Knows the machine only through the platform seam, so tests can drive it.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_context.h"
// Pausing and resuming are the game's own (core/game_flow.h); the keys and the window
// call them from here.
#include "core/game_flow.h"
#include "core/platform.h"

// The menu's own way out of the game.
constexpr uint32_t kCommandQuit = fourCharCode("quit");
// The Help menu's item: the manual in the player's browser.
constexpr uint32_t kCommandHelp = fourCharCode("help");
// The settings menu's window of every setting, and that window's way back to the defaults.
constexpr uint32_t kCommandPreferences = fourCharCode("pref");
constexpr uint32_t kCommandResetSettings = fourCharCode("rset");

// The keys the shell reacts to (the flight keys are polled by the ship itself).
enum class GameKey { Escape, Up, Down, R, M };

// What a gamepad sends as it is pressed: its buttons, the four ways of its D-pad, and the
// left stick pushed past halfway in one of four ways. Its triggers, X and sticks in
// flight are polled instead.
enum class PadInput { A, B, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, StickUp, StickDown, StickLeft, StickRight };

enum class MouseButton { Primary, Secondary, Other };

// What a command leaves for the shell to do with its windows.
enum class ShellAction { None, CloseWindow, OpenKeys, OpenManual, OpenPreferences, Quit, ToggleFullScreen, OpenWatchPicker };

void handleKey(GameContext& context, GameKey key, ContentRect bounds);
// A key pressed, by its number (core/bindings.h). On the main menu and the letter grid the
// arrows move the highlight; on every screen between levels Return and Enter choose (see
// choose). Otherwise the action the player bound to the key acts as its key of old did;
// keys of the polled actions (thrust, roll, brake) do nothing here.
void handleKeyPress(GameContext& context, int32_t key, ContentRect bounds);
// A click where the menu highlight is, or in the middle of a screen that waits for one.
// Nothing in flight or while paused.
void choose(GameContext& context, ContentRect bounds);
// A pad's button as the player's mouse and keys: A fires in flight and chooses elsewhere,
// B drops a mine, Start pauses and resumes as Escape does, Back turns the radar view as R
// does, and the D-pad's up and down zoom the radar as the arrows do. On the main menu and
// the letter grid the D-pad and the left stick move the highlight instead.
void handlePadInput(GameContext& context, PadInput input, ContentRect bounds);
// A pad unplugged while a level is flown pauses the game, as Escape does.
void handlePadUnplugged(GameContext& context);
// Wheel turned away from the player (delta > 0) narrows the radar, towards widens it.
void handleWheel(GameContext& context, int delta);
// x and y in game-area pixels; dx and dy the motion that came with the event.
void handleMouseDown(GameContext& context, MouseButton button, bool control, float x, float y, float dx, float dy,
                     ContentRect bounds);
// Button up, motion and drags all steer.
void handleMouseMotion(GameContext& context, float dx, float dy, ContentRect bounds);

// context is null while there is no game window.
ShellAction handleCommand(GameContext* context, uint32_t command, ContentRect bounds);
// Puts every setting of the settings window back to its default (the switches of the
// settings menu with their check marks, the volumes, the mouse's and stick's response and
// every key) and keeps them so.
void resetSettings(GameContext* context);

// Brings the items the shell owns up to date: close window, info and the frame tick.
void updateCommandStatus(const GameContext* context);

// The frame tick, driven by the main loop while the record says it is installed.
void installFrameTimer(GameContext& context);
void removeFrameTimer(GameContext& context);
