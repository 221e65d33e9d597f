// A ring in space the player flies through. The current gate spins two squares in its
// opening; a locked gate shows a turning red grid and destroys the ship that enters it.
#pragma once

#include "world/object.h"

class WayGate : public Object {
public:
    WayGate(float x, float y, float z, float rotX, float rotY, float rotZ, double radius, int sides);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    double radius() override { return ringRadius * 1.1; }

    void lock();
    void unlock() { locked = 0; }
    int isLocked() const { return locked; }
    Vec3 front() const { return frontPoint; }
    Vec3 back() const { return backPoint; }
    double drawnSides() const { return sides; }

private:
    double age = 0.0;
    double sides;
    double ringRadius;
    Vec3 position_;
    float rotX, rotY, rotZ;
    int32_t locked = 0;
    Vec3 frontPoint;
    Vec3 backPoint;
};
