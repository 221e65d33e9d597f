// Paints the game window: the radar, gauge, status and credits panels on the right and
// the main view from the ship with its overlay of border, sight and message lines.
#pragma once

struct GameContext;

void drawFrame(GameContext& context, bool swap);

// Where the main view lies in the game area, in GL window pixels (origin bottom left).
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
ViewRect mainViewRect(const GameContext& context);

// The parts of a frame: the column of panels (radar, gauges, status, credits), and the
// overlay over the main view (its border, the sight and the message lines). drawFrame
// draws them around the World; the benchmark draws them around its plainest World.
void drawPanels(GameContext& context);
void drawOverlay(GameContext& context);
void setMainProjection(GameContext& context);
void setCamera(GameContext& context, bool radar);
void drawBitmapText(const char* text, unsigned base);
