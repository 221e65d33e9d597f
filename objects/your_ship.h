// The player's ship, which is also the camera: it thrusts, rolls and brakes under the
// keys, turns under the mouse, fires shots and drops mines, and keeps the level clock
// and the bonus points. It is the last link of every course: activating it ends the level.
#pragma once

#include "world/object.h"

class Music;

// A rotation by angle degrees about an axis that need not have unit length.
struct AxisAngle {
    float angle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum RadarView : int32_t { RadarRear = 0, RadarTop = 1, RadarSide = 2 };

class YourShip : public Object {
public:
    YourShip();

    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    void hit() override;
    double radius() override { return 0.1; }
    void activate() override;

    int isInPlay() const;
    int hasFinished() const;
    int bonus() const { return bonusPoints; }
    void addBonus(int n) { bonusPoints += n; }
    int levelSeconds() const;
    // The level time in seconds, exactly: the clock less the 2 s it starts with, stopped
    // at the finish (the ship's activation) or the loss; 0 before the first 2 s are over.
    double levelTime() const;
    void turn(AxisAngle delta);
    void fire();
    void dropMine();
    void applyCamera();
    void applyRadarCamera();
    int radarView() const { return radarView_; }
    void nextRadarView() { radarView_ = (radarView_ + 1) % 3; }
    void drawGauges();

    // The level's music, stopped when the level ends for the ship. Music that ends by
    // itself before that retires rather than going, so the ship's stop is always safe.
    void setLevelMusic(Music* music) { levelMusic = music; }
    Music* currentLevelMusic() const { return levelMusic; }

    double clockSeconds() const { return clock; }
    Vec3 currentVelocity() const { return velocity; }
    AxisAngle currentOrientation() const { return orientation; }
    Vec3 currentBackAxis() const { return backAxis; }
    double currentEnergy() const { return energy; }
    int minesLeft() const { return mines; }
    int isAlive() const { return alive; }

    void setPosition(Vec3 p) { position_ = p; }
    void setVelocity(Vec3 v) { velocity = v; }

private:
    void updateBackAxis();
    void steerByKeys(double turnAngle, double thrust, double damping);
    void limitSpeed();

    double clock = 0.0;
    Vec3 velocity{0, 0, 0};
    AxisAngle orientation{180.0f, 0.0f, 1.0f, 0.0f};
    Vec3 position_{0, 0, 0};
    Vec3 backAxis{0, 0, -1};
    Music* levelMusic = nullptr;
    double energy = 100.0;
    double endTime = 0.0;
    int32_t mines = 10;
    int32_t bonusPoints = 0;
    int32_t alive = 1;
    int32_t radarView_ = RadarTop;
};
