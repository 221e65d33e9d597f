// The changing labels of the panels: the radar zoom factor, the score and the level time.
// A text box cannot change its text, so a new value means a new box; the labels are
// rebuilt only on the frames where their value has changed.
#include "render/hud.h"

#include <cstdio>
#include <memory>

#include "core/game_context.h"
#include "objects/your_ship.h"
#include "render/text_box.h"

int32_t lastShownSeconds = 0;
int32_t lastShownScore = 0;

namespace {

// The radar range at which the zoom factor is 1.
constexpr int kUnitRadarRange = 128;
constexpr int kScoreDigits = 7;
constexpr int kStatusCharsPerLine = 10;

}  // namespace

std::unique_ptr<TextBox> statusLabel(const char* text, float top) {
    return std::make_unique<TextBox>(text, kStatusCharsPerLine, Vec3(-0.9f, top, 1), Vec3(0.9f, -1, 1),
                                     kLabelLifetimeSeconds, 1, 0);
}

void updateRadarRangeLabel(GameContext& c) {
    c.radarRangeBox.reset();
    char text[64];
    // The zoom keys keep the range between 2 and 512; a range below 1 would divide by
    // zero, so it is shown as the closest zoom there is.
    const int r = c.radarRange >= 1 ? c.radarRange : 1;
    if (r < kUnitRadarRange) {
        snprintf(text, sizeof text, "                %3dx", kUnitRadarRange / r);
    } else {
        snprintf(text, sizeof text, "               %1.2fx", double(kUnitRadarRange) / double(float(r)));
    }
    c.radarRangeBox =
        std::make_unique<TextBox>(text, 20, Vec3(-0.9f, -0.72f, 1), Vec3(0.9f, -1, 1), kLabelLifetimeSeconds, 1, 0);
}

void updateScoreAndTime(GameContext& c) {
    if (c.state != Playing || c.ship == nullptr) return;
    char text[32];

    const int32_t seconds = c.ship->levelSeconds();
    if (seconds != lastShownSeconds) {
        lastShownSeconds = seconds;
        // Level times are never negative; should one be, it reads 0:00 rather than a
        // string of minus signs.
        const int32_t s = seconds > 0 ? seconds : 0;
        snprintf(text, sizeof text, "%d:%d%d", s / 60, (s % 60) / 10, s % 10);
        c.timeBox.reset();
        c.timeBox = statusLabel(text, -0.57f);
    }

    const int32_t value = c.ship->bonus() + c.score;
    if (value != lastShownScore) {
        lastShownScore = value;
        // Only the last seven digits fit the panel; a negative score reads as zeros.
        int32_t v = value > 0 ? value : 0;
        char digits[kScoreDigits + 1];
        for (int i = kScoreDigits - 1; i >= 0; --i) {
            digits[i] = char('0' + v % 10);
            v /= 10;
        }
        digits[kScoreDigits] = '\0';
        c.scoreBox.reset();
        c.scoreBox = statusLabel(digits, -0.07f);
    }
}
