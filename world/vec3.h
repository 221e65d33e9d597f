// Positions, velocities and directions in the game's space: three single-precision
// floats passed by value, plus the random number and wire-sphere helpers the objects share.
#pragma once

// A whole turn in radians.
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Contact tests compare squared lengths, so these stay in single precision.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const;
    // Scales to length 1 and returns the former length; a zero vector stays zero.
    double normalize();
    Vec3 vectorTo(Vec3 other) const { return Vec3(other.x - x, other.y - y, other.z - z); }
    double distanceTo(Vec3 other) const;
    Vec3 cross(Vec3 o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }

    Vec3 operator+(Vec3 o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(Vec3 o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float k) const { return Vec3(x * k, y * k, z * k); }
    bool operator==(const Vec3&) const = default;
};

// A pseudo-random number in [0, 1) from the game's own generator (world/random_numbers.h),
// in steps of 1/54321.
double randomUnit();

// Draws a sphere of latitude bands around center + position: the modelview is translated
// by position first and back afterwards. Fewer than 4 segments or radius 0 draw one point.
void drawWireSphere(Vec3 position, Vec3 center, double radius, int segments, unsigned primitive);
