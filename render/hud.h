// The changing labels of the panels: the radar zoom factor, the score and the level time.
#pragma once

#include <cstdint>
#include <memory>

struct GameContext;
class TextBox;

extern int32_t lastShownSeconds;
extern int32_t lastShownScore;

// A label of the status panel: ten cells to a line from (-0.9, top) across the panel.
std::unique_ptr<TextBox> statusLabel(const char* text, float top);

void updateRadarRangeLabel(GameContext& context);
void updateScoreAndTime(GameContext& context);
