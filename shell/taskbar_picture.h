// The picture of a shrunk window: when the player minimises the game, the frame just
// drawn is read back from GL and becomes the window's icon, so the task bar shows the
// game; the window's own icon (a green ring) comes back with the window.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "core/game_context.h"

// Reverses the order of the rows of a pixel block in place.
void flipRows(void* pixels, size_t totalBytes, size_t rowBytes);

// The width x height picture of the current read buffer, top row first, as 32-bit
// pixels 0xAARRGGBB in a block from malloc that the caller frees; null when the size is
// empty or there is no memory for it (the caller says so in its own words).
uint32_t* readTopDownPicture(SDL_Window* window, SDL_GLContext glContext, int width, int height);

// Makes the picture of bounds (the game area) the window's icon.
void CompositeGLBufferIntoWindow(SDL_GLContext glContext, ContentRect bounds, SDL_Window* window);

// The game's own icon, made once; owned by this unit.
SDL_Surface* normalIcon();
void restoreNormalIcon(SDL_Window* window);
