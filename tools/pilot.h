// The autopilot's hands and judgement, shared by the tools that fly levels without a
// window: the real ship in the game's own World, steered only through what a player has.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "core/controls.h"
#include "core/game_context.h"
#include "core/game_flow.h"
#include "core/platform.h"
#include "core/replay.h"
#include "objects/gate_key.h"
#include "objects/homing_mine.h"
#include "objects/mine.h"
#include "objects/turret.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "world/world.h"

namespace pilot {

constexpr double kStep = 1.0 / 128.0;
constexpr double kTick = 1.0 / 30.0;
constexpr double kGiveUpSeconds = 400.0;
constexpr double kPi = 3.14159265358979;
// How fast the pilot may turn the ship, like a quick hand on the mouse.
constexpr double kTurnDegreesPerTick = 6.0;

// The pilot's hands: the keys it holds and a clock that runs with the simulation.
class PilotPlatform : public QuietPlatform {
public:
    uint64_t nowMicroseconds() override { return micros; }
    bool isKeyDown(Key key) override { return held.count(key) != 0; }
    NoteAllocator* openNoteAllocator() override { return &synth; }

    uint64_t micros = 0;
    std::set<Key> held;
    SilentNoteAllocator synth;
};

// Rotates v by angle degrees about a unit axis, as GL's rotation does.
inline Vec3 rotate(Vec3 v, double degrees, Vec3 axis) {
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double d = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    const Vec3 k = axis.cross(v);
    return Vec3(float(v.x * c + k.x * s + axis.x * d * (1 - c)), float(v.y * c + k.y * s + axis.y * d * (1 - c)),
                float(v.z * c + k.z * s + axis.z * d * (1 - c)));
}

// A world direction as the ship sees it (the camera looks along -z).
inline Vec3 toView(const YourShip& ship, Vec3 worldDirection) {
    const AxisAngle o = ship.currentOrientation();
    Vec3 axis(o.x, o.y, o.z);
    if (axis.normalize() == 0.0) return worldDirection;
    return rotate(worldDirection, o.angle, axis);
}

inline double dot(Vec3 a, Vec3 b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

class Pilot {
public:
    Pilot(World& world, YourShip& ship, PilotPlatform& hands) : world(world), ship(ship), hands(hands) {}
    // Flies as a player does, through the game: turns go to the turn the next tick makes,
    // as a mouse's do, and shots go through the player's button, so a recording of the
    // flight holds them.
    Pilot(GameContext& game, PilotPlatform& hands) : Pilot(*game.world, *game.ship, hands) { this->game = &game; }

    // One tick of decisions: where to look, which keys to hold, whether to shoot.
    void decide() {
        hands.held.clear();
        --shotCooldown;
        Object* goal = currentGoal();
        if (goal == nullptr) return;
        if (HomingMine* threat = nearestThreat()) {
            shootAt(*threat, threat->currentVelocity());
            return;
        }
        if (goal->category == CategoryWayGate) {
            auto* gate = static_cast<WayGate*>(goal);
            if (gate->isLocked()) {
                if (GateKey* key = keyFor(gate)) {
                    shootAt(*key, Vec3(0, 0, 0));
                    brakeTo(0.0);
                    return;
                }
            }
            flyThrough(*gate);
        } else {
            Vec3 still(0, 0, 0);
            if (goal->category == CategoryHomingMine) still = static_cast<HomingMine*>(goal)->currentVelocity();
            shootAt(*goal, still);
            brakeTo(2.0);
        }
    }

private:
    Object* currentGoal() {
        for (Object* o : world.activeObjects()) {
            if (o->isCurrent != 0 && o->category != CategoryShip) return o;
        }
        for (Object* o : world.passive()) {
            if (o->isCurrent != 0) return o;
        }
        return nullptr;
    }

    // An awake homing mine coming close, or an armed mine right ahead.
    HomingMine* nearestThreat() {
        HomingMine* best = nullptr;
        double bestDistance = 14.0;
        for (Object* o : world.activeObjects()) {
            if (o->category != CategoryHomingMine) continue;
            auto* m = static_cast<HomingMine*>(o);
            if (m->huntState() != 1) continue;
            const double d = ship.position().distanceTo(m->position());
            if (d < bestDistance) {
                best = m;
                bestDistance = d;
            }
        }
        return best;
    }

    GateKey* keyFor(WayGate* gate) {
        for (Object* o : world.activeObjects()) {
            if (o->category != CategoryGateKey) continue;
            auto* key = static_cast<GateKey*>(o);
            if (key->controlledGate() == gate && key->isCharged()) return key;
        }
        return nullptr;
    }

    // Turns towards a world direction by at most the hand's speed; returns the angle left.
    double look(Vec3 worldDirection) {
        Vec3 d = toView(ship, worldDirection);
        if (d.normalize() == 0.0) return 0.0;
        const double angle = std::acos(std::max(-1.0, std::min(1.0, double(-d.z)))) * 180.0 / kPi;
        // The axis d x (0, 0, -1) lies in the view's x-y plane: a pitch and a yaw, as the mouse gives.
        Vec3 axis(-d.y, d.x, 0.0f);
        if (axis.normalize() == 0.0) {
            if (angle < 1.0) return 0.0;
            axis = Vec3(0, 1, 0);
        }
        const double turn = std::min(angle, kTurnDegreesPerTick);
        if (game != nullptr) {
            // A mouse turns about the ship's x axis, then its y axis.
            game->pendingTurn.pitch += float(turn * axis.x);
            game->pendingTurn.yaw += float(turn * axis.y);
        } else {
            ship.turn(AxisAngle{float(turn), axis.x, axis.y, axis.z});
        }
        return angle - turn;
    }

    void brakeTo(double speed) {
        if (ship.currentVelocity().length() > speed) hands.held.insert(Key::Space);
    }

    // Aims so that the shot, which also carries the ship's own velocity, meets the target
    // where it will be; fires only when the shot would pass within reach of it.
    void shootAt(Object& target, Vec3 targetVelocity) {
        const Vec3 r = ship.position().vectorTo(target.position());
        const double distance = r.length();
        const Vec3 w = targetVelocity - ship.currentVelocity();
        const double a = dot(w, w) - 225.0;
        const double b = 2.0 * dot(r, w);
        const double c = dot(r, r);
        double t = -1.0;
        if (std::fabs(a) < 1e-9) {
            if (b < 0) t = -c / b;
        } else {
            const double disc = b * b - 4 * a * c;
            if (disc >= 0) {
                const double t1 = (-b - std::sqrt(disc)) / (2 * a);
                const double t2 = (-b + std::sqrt(disc)) / (2 * a);
                if (t1 > 0 && (t1 < t2 || t2 <= 0)) t = t1;
                else if (t2 > 0) t = t2;
            }
        }
        Vec3 aim = r;
        if (t > 0) aim = (r + w * float(t)) * float(1.0 / (15.0 * t));
        const double left = look(aim);
        brakeTo(distance < 20 ? 1.0 : 4.0);
        if (distance > 25 && left < 10) hands.held.insert(Key::W);
        // The angle still to turn, as a miss distance at the target.
        const double miss = left * kPi / 180.0 * distance;
        if (miss < 0.04 && t > 0 && t < 6.0 && ship.currentEnergy() > 10 && shotCooldown <= 0) {
            if (game != nullptr) {
                playerFires(*game);
            } else {
                ship.fire();
            }
            shotCooldown = 6;
        }
    }

    // Lines up on the gate's axis some way out, then flies through its centre.
    void flyThrough(WayGate& gate) {
        const Vec3 centre = gate.position();
        Vec3 axis = gate.back().vectorTo(gate.front());
        axis.normalize();
        const Vec3 toShip = centre.vectorTo(ship.position());
        const double side = dot(toShip, axis) >= 0 ? 1.0 : -1.0;
        const double along = std::fabs(dot(toShip, axis));
        const Vec3 offAxis = toShip - axis * float(side * along);
        const double offDistance = offAxis.length();
        const double ringRadius = gate.radius() / 1.1;
        Vec3 aimPoint = centre;
        // Off the axis and near the gate: first fly to a point on the axis in front of it.
        if (offDistance > ringRadius * 0.35 && along < 6.0 + offDistance) {
            aimPoint = centre + axis * float(side * std::max(4.0, std::min(10.0, offDistance * 1.5)));
        }
        Vec3 want = ship.position().vectorTo(aimPoint);
        const double distance = want.normalize();
        // Steer the velocity, not only the nose: aim against any sideways drift.
        const Vec3 v = ship.currentVelocity();
        const double forward = dot(v, want);
        const Vec3 drift = v - want * float(forward);
        Vec3 steer = want * 1.0f - drift * 0.6f;
        steer.normalize();
        const double left = look(steer);
        const double speed = v.length();
        const double wanted = std::min(10.0, 1.5 + distance * 0.8);
        if (left < 20.0 && speed < wanted) hands.held.insert(Key::W);
        if (speed > wanted + 1.0 || (left > 45.0 && speed > 2.0) || drift.length() > 2.5) {
            hands.held.insert(Key::Space);
        }
    }

    World& world;
    YourShip& ship;
    PilotPlatform& hands;
    GameContext* game = nullptr;
    int shotCooldown = 0;
};


// Flies the game's current level through the game itself, the way a player does: at
// every tick the pilot decides, the clock moves on by tickMicros and the frame step runs,
// until the level is finished or lost or the pilot gives up. afterTick sees the game
// after each tick. False when the level could not be started.
template <typename AfterTick>
bool flyThroughTheGame(GameContext& game, PilotPlatform& hands, uint64_t tickMicros, AfterTick afterTick) {
    startLevel(game);
    if (game.ship == nullptr || game.state != Playing) return false;
    Pilot pilot(game, hands);
    const YourShip* ship = game.ship;
    const uint64_t giveUp = hands.micros + uint64_t(kGiveUpSeconds * 1e6);
    while (game.state == Playing && game.ship == ship && hands.micros < giveUp) {
        pilot.decide();
        hands.micros += tickMicros;
        frameStep(game);
        afterTick(game);
    }
    hands.held.clear();
    return true;
}

// One tick of play: the steps the frame step takes for 1/30 s.
inline void playTick(World& world) {
    double s = kStep;
    while (s < kTick) {
        world.update(kStep);
        s += kStep;
    }
    world.update(kStep - s + kTick);
}

}  // namespace pilot
