// A switch in space that holds one way gate in its rest state and flips it for a while
// when anything touches it; it darkens while recharging and brightens back to orange.
#include "objects/gate_key.h"

#include <GL/gl.h>

#include <cmath>

#include "core/settings.h"
#include "objects/way_gate.h"
#include "sound/music.h"

namespace {

constexpr double kCloseSlack = 0.001;
constexpr int kSegments = 4;
constexpr int kHighDetailSegments = 16;

}  // namespace

GateKey::GateKey(float x, float y, float z, float size_, WayGate* gate_, double duration_, int locks_)
    : Object(CategoryGateKey, CategoryShip | CategoryBullet | CategoryMine | CategoryHomingMine),
      position_(x, y, z),
      size(size_),
      gate(gate_),
      // The key starts charged.
      timer(duration_ + 1.0),
      duration(duration_),
      locks(locks_) {
    // The gate is still younger than a second while the level is built, so this is silent.
    restGate();
}

void GateKey::restGate() {
    if (gate == nullptr) return;
    if (locks) {
        gate->lock();
    } else {
        gate->unlock();
    }
}

int GateKey::update(double dt) {
    timer += dt;
    // A charged key keeps its gate at rest at every update, not only once.
    if (timer > duration) restGate();
    return UpdateKeep;
}

void GateKey::setRadarColor() {
    if (timer < duration) {
        const double f = timer / duration;
        glColor3f(static_cast<float>(0.5 + 0.5 * f), static_cast<float>(0.25 + 0.25 * f), 0.0f);
    } else {
        glColor3f(1.0f, 0.5f, 0.0f);
    }
}

int GateKey::collide(Object& other) {
    const Vec3 v = position_.vectorTo(other.position());
    const float reach = static_cast<float>(size + other.radius());
    if (v.lengthSquared() >= reach * reach) return NoHit;
    if (isCharged() && gate != nullptr) {
        spawn(makeSound(GateKeyTouchedSound));
        if (locks) {
            gate->unlock();
        } else {
            gate->lock();
        }
    }
    // Every contact restarts the recharge, so the gate stays flipped while touched.
    timer = 0.0;
    return NoHit;
}

void GateKey::draw() {
    glTranslatef(position_.x, position_.y, position_.z);
    setRadarColor();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int n = settings.highDetail ? kHighDetailSegments : kSegments;
    const double step = kTwoPi / n;
    const double s = size;
    // Two crossed discs: one in the x-y plane, one in the y-z plane.
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (double theta = 0.0; theta <= kTwoPi + kCloseSlack; theta += step) {
        glVertex3f(static_cast<float>(s * std::cos(theta)), static_cast<float>(s * std::sin(theta)), 0.0f);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (double theta = 0.0; theta <= kTwoPi + kCloseSlack; theta += step) {
        glVertex3f(0.0f, static_cast<float>(s * std::cos(theta)), static_cast<float>(s * std::sin(theta)));
    }
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(-position_.x, -position_.y, -position_.z);
}
