// The game window's OpenGL context: its pixel format, the fixed render state the scene
// drawing relies on, the two bitmap fonts, the view rectangle that follows the window's
// size, and the window system's errors turned into the error line.
#pragma once

#include <cstdint>

#include "core/platform.h"

struct GameContext;
struct SDL_Window;
class SdlPlatform;

// The attributes the window's pixels are chosen with: RGBA, double buffered, a 16-bit
// depth buffer, one sample a pixel. SDL takes them when the window is made.
void choosePixelFormat();

// A GL window with a drawing area of width x height, shown; null (and the error line says
// why) when it cannot be made.
SDL_Window* createGlWindow(const char* title, int width, int height, uint32_t extraFlags);

// Makes the context of the platform's window, makes it current with a swap interval of
// 1, sets the render state and the fonts, and the view rectangle to the drawing area.
// Returns the window system's last error code from making the context current (0 if
// none), -50 without a record. When no context can be made at all, the record's glContext
// stays null and the error line says why; the result is then 0.
int buildGlContext(SdlPlatform& platform, GameContext* context, int drawingWidth, int drawingHeight);

// Stores the view rectangle and reloads the main projection. -50 before the context exists.
int setViewRect(GameContext* context, float x, float y, float width, float height);

// The displays changed under the window: the event line says so for 10 s, the view is
// fitted to the drawing area again and the window redrawn. Nothing without a record.
void onWindowDisplayChanged(GameContext* context, int drawingWidth, int drawingHeight);

// Destroys the World, the fonts and the context, and stops the frame tick.
void releaseGl(SdlPlatform& platform, GameContext* context);

// The record's multisampleMode: 0 turns multisampling off and frees its target, 1 draws
// into a target of 4 samples a pixel with the fastest filter, 2 with the nicest. Needs the
// context current.
void applyMultisampleMode(GameContext& context);

// Makes the message lines' bitmap fonts again at the point size of the game area's scale
// (9 points at 700 pixels high) when that size has changed. Needs the context current.
void fitBitmapFonts(GameContext& context);

// The fixed render state of every game context. Needs the context current.
void setRenderState();

// The window system's (SDL's) last error: reported on the error line and cleared.
// Returns -1 when there was one, else 0.
int checkAglError();

// Whether frames are drawn with several samples a pixel (into the multisample target).
bool drawsWithSamples(const GameContext& context);
