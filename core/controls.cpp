#include "core/controls.h"

#include <cmath>

#include "core/flight_recorder.h"
#include "core/platform.h"
#include "core/settings.h"
#include "objects/your_ship.h"
#include "render/hud.h"

namespace {

// A tick the frame step skips for its length turns nothing either.
constexpr double kLongestStickSeconds = 10.0;
constexpr float kPercent = 100.0f;

// With shift held only the larger of the two motions counts; a tie keeps the vertical one.
void keepLarger(float& across, float& down, bool shift) {
    if (!shift) return;
    if (std::fabs(across) > std::fabs(down)) {
        down = 0.0f;
    } else {
        across = 0.0f;
    }
}

}  // namespace

SteeringTurn steeringTurn(float dx, float dy, bool shift, bool invert, int32_t sensitivity) {
    keepLarger(dx, dy, shift);
    // Scaled before the one division, so the usual sensitivity turns by exactly a sixth
    // of a degree for every pixel.
    const float scale = float(sensitivity);
    SteeringTurn turn;
    turn.pitch = (invert ? -dy : dy) * scale / (kPixelsPerDegree * kPercent);
    turn.yaw = dx * scale / (kPixelsPerDegree * kPercent);
    return turn;
}

int widerRadarRange(int range) { return range < kMaxRadarRange ? range * 2 : range; }

int narrowerRadarRange(int range) { return range > kMinRadarRange ? range / 2 : range; }

CursorPoint areaCentre(ContentRect b) {
    return CursorPoint{b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
}

void centreCursor(ContentRect bounds) {
    const CursorPoint centre = areaCentre(bounds);
    skipNextMotion = platform().moveCursor(centre.x, centre.y) ? 1 : 0;
}

void steer(GameContext& c, float dx, float dy, ContentRect b) {
    // Every motion puts the cursor back, so it never runs into the edge of the screen.
    const CursorPoint centre = areaCentre(b);
    platform().moveCursor(centre.x, centre.y);
    // While a level page or a wreck waits for its click the mouse only keeps the cursor centred.
    if (c.state == AwaitingClick) return;
    if (skipNextMotion != 0) {
        // The motion the game's own cursor move caused is dropped, a zero one keeps waiting.
        if (dx != 0.0f || dy != 0.0f) skipNextMotion = 0;
        return;
    }
    const SteeringTurn turn =
        steeringTurn(dx, dy, platform().isKeyDown(Key::Shift), settings.invert != 0, settings.mouseSensitivity);
    if (c.ship == nullptr) return;
    // Every motion between two ticks adds to one turn: a fast mouse sends hundreds a
    // second, and the picture shows their sum at the next frame all the same.
    c.pendingTurn.pitch += turn.pitch;
    c.pendingTurn.yaw += turn.yaw;
}

void steerByStick(GameContext& c, const PadSticks& sticks, uint64_t now) {
    if (c.ship == nullptr || c.state != Playing || now <= c.lastTick) return;
    const double seconds = double(now - c.lastTick) / 1e6;
    if (seconds > kLongestStickSeconds) return;
    const TurnRates rates =
        stickTurnRates(sticks, float(settings.stickDeadZone) / kPercent, float(settings.stickTurnRate));
    // The stick's turn follows the mouse's rules, in degrees instead of pixels.
    float yaw = float(rates.yaw * seconds);
    float pitch = float(rates.pitch * seconds);
    keepLarger(yaw, pitch, platform().isKeyDown(Key::Shift));
    c.pendingTurn.pitch += settings.invert != 0 ? -pitch : pitch;
    c.pendingTurn.yaw += yaw;
    c.pendingTurn.roll += float(rates.roll * seconds);
}

void applyPendingTurn(GameContext& c) {
    const PendingTurn t = c.pendingTurn;
    c.pendingTurn = PendingTurn{};
    if (c.ship == nullptr || c.state != Playing) return;
    const float angles[] = {t.pitch, t.yaw, t.roll};
    for (uint8_t axis = 0; axis < 3; ++axis) {
        const float angle = angles[axis];
        if (angle == 0.0f) continue;
        recordTurn(c, axis, angle);
        c.ship->turn(AxisAngle{angle, axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f});
    }
}

void playerFires(GameContext& c) {
    if (c.ship == nullptr) return;
    recordEvent(c, RecordedEventKind::Fire);
    c.ship->fire();
}

void playerDropsMine(GameContext& c) {
    if (c.ship == nullptr) return;
    recordEvent(c, RecordedEventKind::DropMine);
    c.ship->dropMine();
}

void nextRadarView(GameContext& c) {
    if (c.ship == nullptr) return;
    recordEvent(c, RecordedEventKind::RadarView);
    c.ship->nextRadarView();
}

void widenRadar(GameContext& c) {
    recordEvent(c, RecordedEventKind::RadarWider);
    c.radarRange = widerRadarRange(c.radarRange);
    updateRadarRangeLabel(c);
}

void narrowRadar(GameContext& c) {
    recordEvent(c, RecordedEventKind::RadarNarrower);
    c.radarRange = narrowerRadarRange(c.radarRange);
    updateRadarRangeLabel(c);
}
