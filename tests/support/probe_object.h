// A stand-in for whatever a course object meets in tests: an object of any category at
// a place the test sets, with a radius, an optional straight-line motion, and counters
// of the hits and activations it receives.
#pragma once

#include "world/object.h"

class Probe : public Object {
public:
    Probe(int32_t category, Vec3 where, double r) : Object(category, 0), at(where), size(r) {}

    int update(double dt) override {
        at = Vec3(static_cast<float>(at.x + velocity.x * dt), static_cast<float>(at.y + velocity.y * dt),
                  static_cast<float>(at.z + velocity.z * dt));
        return UpdateKeep;
    }
    Vec3 position() override { return at; }
    double radius() override { return size; }
    void hit() override { ++hits; }
    void activate() override {
        Object::activate();
        ++activations;
    }

    Vec3 at;
    double size;
    Vec3 velocity{0, 0, 0};
    int hits = 0;
    int activations = 0;
};
