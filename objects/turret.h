// A fixed emplacement that cannot be destroyed: once the ship comes within range it
// fires shots at it or launches homing mines. As a course goal it hands the course to
// each mine it launches, and passes it on when it has none left.
#pragma once

#include "world/object.h"

class Turret : public Object {
public:
    Turret(float x, float y, float z, Object* target, int shooter, double radius, double interval, double power,
           double range);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    double radius() override { return radius_; }
    void activate() override;

    int wakeState() const { return state; }  // 2 = dormant, 1 = awake
    double powerLeft() const { return power; }
    int isShooter() const { return shooter; }
    int isCourseGoal() const { return courseGoal; }

private:
    Vec3 position_;
    double age = 0.0;
    double lastShot = 0.0;
    double radius_;
    double interval;
    double power;
    double wakeRangeSquared;
    int32_t courseGoal = 0;
    int32_t state = 2;
    int32_t shooter;
    Object* target;
};
