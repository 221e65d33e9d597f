// A ring in space the player flies through. Passing the current gate chimes and moves the
// course on; touching the ring hurts, and a locked gate destroys the ship in its opening.
#include "objects/way_gate.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "core/settings.h"
#include "sound/music.h"

namespace {

constexpr double kDegreesToRadians = M_PI / 180.0;
// The ring's outer edge stands this much beyond its inner radius.
constexpr double kOuterEdgeFactor = 1.1;
// Half the depth of the ring's inner band.
constexpr float kBandHalfDepth = 0.1f;
// Lets the last step land on 2 pi despite rounding, so the ring closes.
constexpr double kCloseSlack = 0.001;
// Radians per second the locked grid and the current squares turn.
constexpr double kGridTurnRate = 0.25;
constexpr double kSquareTurnRate = 0.5;
// A gate locked within its first second (while the level is built) stays quiet.
constexpr double kSilentLockAge = 1.0;
constexpr int kHighDetailFactor = 4;

// The ring's triangular cross-section as three quad strips.
void drawRingStrips(double ringRadius, double step) {
    const double inner = ringRadius;
    const double outer = ringRadius + ringRadius / 10.0;
    const auto strip = [&](double r1, float z1, double r2, float z2) {
        glBegin(GL_QUAD_STRIP);
        for (double theta = 0.0; theta <= kTwoPi + kCloseSlack; theta += step) {
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            glVertex3f(static_cast<float>(r1 * c), static_cast<float>(r1 * s), z1);
            glVertex3f(static_cast<float>(r2 * c), static_cast<float>(r2 * s), z2);
        }
        glEnd();
    };
    strip(inner, -kBandHalfDepth, outer, 0.0f);
    strip(outer, 0.0f, inner, kBandHalfDepth);
    strip(inner, -kBandHalfDepth, inner, kBandHalfDepth);
}

}  // namespace

WayGate::WayGate(float x, float y, float z, float rotX_, float rotY_, float rotZ_, double radius, int sides_)
    : Object(CategoryWayGate, CategoryShip | CategoryBullet | CategoryHomingMine),
      // Fewer than one side would never close the ring (or never finish drawing it).
      sides(sides_ < 1 ? 1.0 : static_cast<double>(sides_)),
      ringRadius(radius),
      position_(x, y, z),
      rotX(rotX_),
      rotY(rotY_),
      rotZ(rotZ_) {
    // The axis is (0, 0, 1) turned by rotX, then rotY, then rotZ about the fixed world axes.
    const double ax = rotX * kDegreesToRadians;
    const double ay = rotY * kDegreesToRadians;
    const double az = rotZ * kDegreesToRadians;
    const double axisX = std::sin(ay) * std::cos(ax) * std::cos(az) + std::sin(ax) * std::sin(az);
    const double axisY = std::sin(ay) * std::sin(az) * std::cos(ax) - std::sin(ax) * std::cos(az);
    const double axisZ = std::cos(ax) * std::cos(ay);
    frontPoint = Vec3(static_cast<float>(x + axisX), static_cast<float>(y + axisY), static_cast<float>(z + axisZ));
    backPoint = Vec3(static_cast<float>(x - axisX), static_cast<float>(y - axisY), static_cast<float>(z - axisZ));
}

void WayGate::lock() {
    if (locked) return;
    if (age > kSilentLockAge) spawn(makeSound(GateLockedSound));
    locked = 1;
}

int WayGate::update(double dt) {
    age += dt;
    return UpdateKeep;
}

void WayGate::setRadarColor() { glColor3f(locked ? 0.5f : 0.0f, isCurrent ? 1.0f : 0.6f, 0.0f); }

int WayGate::collide(Object& other) {
    const Vec3 o = other.position();
    const double r = other.radius();
    const double d = position_.distanceTo(o);
    if (d > radius() + r) return NoHit;
    // Equal distances to the two axis points put the other in the gate's plane.
    const double d1 = frontPoint.distanceTo(o);
    const double d2 = backPoint.distanceTo(o);
    if (std::fabs(d1 - d2) >= r) return NoHit;
    if (d + r > ringRadius) return OtherHit;
    // Inside the opening: shots and homing mines fly through.
    if (other.category != CategoryShip) return NoHit;
    if (locked) return OtherHit;
    if (!isCurrent) return NoHit;
    spawn(makeSound(GatePassedSound));
    isCurrent = 0;
    if (next != nullptr) next->activate();
    return NoHit;
}

void WayGate::draw() {
    glPushMatrix();
    const float n = static_cast<float>(settings.highDetail ? sides * kHighDetailFactor : sides);
    const double step = kTwoPi / n;
    glTranslatef(position_.x, position_.y, position_.z);
    glRotatef(rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(rotZ, 0.0f, 0.0f, 1.0f);

    // Green outlines over a black body, so the ring hides what lies behind it.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawRingStrips(ringRadius, step);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawRingStrips(ringRadius, step);

    const double rr = ringRadius;
    if (locked) {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINES);
        for (double c = step; c < kTwoPi; c += step) {
            const double s = std::sin(kGridTurnRate * age + c);
            const double k = std::cos(kGridTurnRate * age + c);
            glVertex3f(static_cast<float>(s * rr), static_cast<float>(-k * rr), 0.0f);
            glVertex3f(static_cast<float>(-s * rr), static_cast<float>(-k * rr), 0.0f);
            glVertex3f(static_cast<float>(-k * rr), static_cast<float>(s * rr), 0.0f);
            glVertex3f(static_cast<float>(-k * rr), static_cast<float>(-s * rr), 0.0f);
        }
        glEnd();
    }

    if (isCurrent) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3f(0.0f, 0.5f, 0.0f);
        // Two squares turning in opposite directions.
        for (double turn : {kSquareTurnRate * age, -kSquareTurnRate * age}) {
            glBegin(GL_TRIANGLE_FAN);
            glVertex3f(0.0f, 0.0f, 0.0f);
            for (int quarter = 0; quarter <= 4; ++quarter) {
                const double angle = turn + quarter * (M_PI / 2.0);
                glVertex3f(static_cast<float>(rr * std::cos(angle)), static_cast<float>(rr * std::sin(angle)), 0.0f);
            }
            glEnd();
        }
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glPopMatrix();
}
