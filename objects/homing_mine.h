// A small mine that hunts the ship: dormant until the ship comes within 10 units, then
// beeping and closing in; it explodes on touching the ship, a mine or another homing mine.
#pragma once

#include "world/object.h"

class Music;

class HomingMine : public Object {
public:
    HomingMine(float x, float y, float z, Object* target);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    void hit() override;
    double radius() override { return 0.05; }

    void wake();
    int huntState() const { return state; }  // 2 = dormant, 1 = active, 0 = destroyed
    Vec3 currentVelocity() const { return velocity; }
    Music* beepSound() const { return beep; }

private:
    Music* beep = nullptr;
    double age = 0.0;
    int32_t state = 2;
    Vec3 position_;
    Object* target;
    Vec3 velocity{0, 0, 0};
};
