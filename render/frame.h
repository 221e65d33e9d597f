// Paints the game window: the radar, gauge, status and credits panels on the right and
// the main view from the ship with its overlay of border, sight and message lines.
#pragma once

struct GameContext;

void drawFrame(GameContext& context, bool swap);
void setMainProjection(GameContext& context);
void setCamera(GameContext& context, bool radar);
void drawBitmapText(const char* text, unsigned base);
