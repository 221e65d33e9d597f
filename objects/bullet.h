// A shot: a tiny red wire sphere that flies straight for 10 seconds and destroys the
// first mine, homing mine or ship it touches. The ship's own shots earn it bonus points.
#pragma once

#include "world/object.h"

class YourShip;

// Position x, y, z followed by velocity x, y, z.
struct BulletStart {
    float x, y, z, vx, vy, vz;
};

class Bullet : public Object {
public:
    Bullet(BulletStart start, YourShip* owner);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    void hit() override { age = 10.1; }
    double radius() override { return 0.02; }

    Vec3 currentVelocity() const { return velocity; }
    double ageSeconds() const { return age; }
    YourShip* shooter() const { return owner; }

private:
    Vec3 position_;
    Vec3 velocity;
    YourShip* owner;
    double age = 0.0;
};
