// The backdrop of white points around the scene: a random cloud compiled once into a
// display list and drawn as eight tiled copies; the screens' starfields turn slowly.
#pragma once

#include <vector>

#include "world/object.h"

class Stars : public Object {
public:
    Stars(float x, float y, float z, int count);
    explicit Stars(int count);
    ~Stars() override;

    int layer() override { return 255; }
    void draw() override;
    int update(double dt) override;

    void spin(double rate);
    int starCount() const { return count_; }
    const std::vector<float>& coordinates() const { return points; }
    // Where the eight tiles of points are gathered around.
    Vec3 centrePoint() const { return centre; }
    bool isSpinning() const { return spinning != 0; }
    double rate() const { return spinRate; }
    double spinSeconds() const { return spinAngle; }
    // Degrees the starfield is turned about the y axis when drawn.
    double turnDegrees() const { return spinning ? spinRate * spinAngle : 0.0; }
    unsigned pointListName() const { return pointList; }
    unsigned tiledListName() const { return tiledList; }

private:
    int spinning = 0;
    double spinRate = 0.0;
    double spinAngle = 0.0;
    std::vector<float> points;
    int count_;
    Vec3 centre;
    unsigned pointList = 0;
    unsigned tiledList = 0;
};
