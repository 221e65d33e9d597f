// A stationary mine: harmless for 2 seconds, then armed; it explodes into debris when it
// touches the ship, is shot, or its fuse runs out. As a course goal it waits unarmed and
// indestructible until its turn comes.
#pragma once

#include "world/object.h"

constexpr double kLevelMineFuseSeconds = 86400.0;
constexpr double kDroppedMineFuseSeconds = 30.0;

class Mine : public Object {
public:
    Mine(Vec3 position, double fuse);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    void hit() override;
    double radius() override { return 0.06; }
    void activate() override;

    int armState() const { return state; }  // 2 = unarmed, 1 = armed
    double ageSeconds() const { return age; }

private:
    Vec3 position_;
    double age = 0.0;
    int32_t state = 2;
    double fuse;
};
