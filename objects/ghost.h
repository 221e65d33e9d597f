// The ghost: the best run of the level flying beside the player, a small wireframe dart in
// a colour of its own and a point on the radar. It is where the best run's ship was at
// the same level time, touches nothing and makes no sound.
#pragma once

#include <memory>
#include <vector>

#include "objects/your_ship.h"
#include "world/object.h"

// The ship of a flight at one World step: its clock then, where it was and how it was turned.
struct GhostPoint {
    double clock = 0.0;
    Vec3 position;
    AxisAngle orientation;
};

// A flight as the ghost and the splits need it: its ship at the level start and after
// every World step, the level time at which it completed each goal of the course, and
// the level time it finished in.
struct FlightTrack {
    std::vector<GhostPoint> points;
    std::vector<double> goalTimes;
    double levelTime = 0.0;
};

// Nearer the player's camera than this the dart is not drawn: it would fill the view.
constexpr float kGhostHiddenWithin = 1.0f;

// Magenta: no other object of the game uses it.
constexpr float kGhostRed = 1.0f;
constexpr float kGhostGreen = 0.0f;
constexpr float kGhostBlue = 1.0f;

class Ghost : public Object {
public:
    // player is the ship whose camera shows the ghost (null: none).
    Ghost(std::shared_ptr<const FlightTrack> track, Object* player);

    // Its own clock runs by the same steps as the ship's.
    int update(double dt) override;
    void draw() override;
    Vec3 position() override { return point().position; }
    void setRadarColor() override;
    bool isOnRadar() override;

    double clockSeconds() const { return clock; }
    // Where the best run's ship was at the ghost's clock: the last point of the track not
    // later than it (the first before any step, the last once the run is over).
    const GhostPoint& point() const;
    const FlightTrack& track() const { return *track_; }

private:
    std::shared_ptr<const FlightTrack> track_;
    Object* player;
    double clock = 0.0;
    size_t at = 0;
};
