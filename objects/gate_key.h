// A switch in space, an orange star of two crossed discs, that holds one way gate in its
// rest state (locked or open) and flips it for a while when anything touches it.
#pragma once

#include "world/object.h"

class WayGate;

class GateKey : public Object {
public:
    GateKey(float x, float y, float z, float size, WayGate* gate, double duration, int locks);

    void draw() override;
    int update(double dt) override;
    Vec3 position() override { return position_; }
    void setRadarColor() override;
    int collide(Object& other) override;
    double radius() override { return size; }

    bool isCharged() const { return timer > duration; }
    WayGate* controlledGate() const { return gate; }

private:
    void restGate();

    Vec3 position_;
    float size;
    WayGate* gate;
    double timer;
    double duration;
    int32_t locks;
};
