// One piece of an explosion's debris: a short spinning line that drifts off, fades
// from white to black in 3 seconds and is gone after 4.
#pragma once

#include "world/object.h"

class Fragment : public Object {
public:
    Fragment(float x, float y, float z, float vx, float vy, float vz, float spinX, float spinY);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }

    float spinAngleX() const { return spinX; }
    float spinAngleY() const { return spinY; }
    double ageSeconds() const { return age; }
    // The grey level it is drawn in (0 = black).
    float brightness() const;

private:
    Vec3 position_;
    Vec3 velocity;
    float spinX;
    float spinY;
    double age = 0.0;
};

// Spawns count fragments from spawner at position, flying at drift + a small random
// velocity, with random spins: the debris of every explosion.
void spawnDebris(Object& spawner, Vec3 position, Vec3 drift, int count);
