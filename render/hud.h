// The changing labels of the panels: the radar zoom factor, the score and the level time.
#pragma once

#include <cstdint>

struct GameContext;

extern int32_t lastShownSeconds;
extern int32_t lastShownScore;

void updateRadarRangeLabel(GameContext& context);
void updateScoreAndTime(GameContext& context);
