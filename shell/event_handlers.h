// What the player's keys, mouse and menu commands do to the game: pausing, the radar
// keys, clicks routed by the game state, steering, and the menu commands with their
// check marks. Knows the machine only through the platform seam, so tests can drive it.
#pragma once

#include <cstdint>

#include "core/game_context.h"
#include "core/platform.h"

// The menu's own way out of the game.
constexpr uint32_t kCommandQuit = fourCharCode("quit");
// The Help menu's item: the manual in the player's browser.
constexpr uint32_t kCommandHelp = fourCharCode("help");

// The keys the shell reacts to (the flight keys are polled by the ship itself).
enum class GameKey { Escape, Up, Down, R, M };

enum class MouseButton { Primary, Secondary, Other };

// What a command leaves for the shell to do with its windows.
enum class ShellAction { None, CloseWindow, OpenKeys, OpenManual, Quit };

void pauseGame(GameContext& context);
void resumeGame(GameContext& context, ContentRect bounds);

void handleKey(GameContext& context, GameKey key, ContentRect bounds);
// A key pressed, by its number (core/bindings.h): the action the player bound to it acts
// as its key of old did. Keys of the polled actions (thrust, roll, brake) do nothing here.
void handleKeyPress(GameContext& context, int32_t key, ContentRect bounds);
// Wheel turned away from the player (delta > 0) narrows the radar, towards widens it.
void handleWheel(GameContext& context, int delta);
// x and y in game-area pixels; dx and dy the motion that came with the event.
void handleMouseDown(GameContext& context, MouseButton button, bool control, float x, float y, float dx, float dy,
                     ContentRect bounds);
// Button up, motion and drags all steer.
void handleMouseMotion(GameContext& context, float dx, float dy, ContentRect bounds);

// context is null while there is no game window.
ShellAction handleCommand(GameContext* context, uint32_t command, ContentRect bounds);
// Brings the items the shell owns up to date: close window, info and the frame tick.
void updateCommandStatus(const GameContext* context);

// The frame tick, driven by the main loop while the record says it is installed.
void installFrameTimer(GameContext& context);
void removeFrameTimer(GameContext& context);
