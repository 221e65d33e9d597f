// Mines of the level and those the ship drops. An exploded mine stays past its fuse, so
// the update after an outside hit explodes it once more and removes it.
#include "objects/mine.h"

#include <GL/gl.h>

#include <cmath>

#include "core/settings.h"
#include "objects/fragment.h"
#include "sound/music.h"

namespace {

constexpr double kArmingSeconds = 2.0;
constexpr double kContactRadius = 0.06;
constexpr double kDrawnRadius = 0.05;
constexpr double kPulseRadius = 0.01;
constexpr int kFragmentsPerExplosion = 8;
constexpr int32_t kArmed = 1;
constexpr int32_t kUnarmed = 2;

}  // namespace

Mine::Mine(Vec3 position, double fuse) : Object(CategoryMine, CategoryShip), position_(position), fuse(fuse) {}

void Mine::draw() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (state == kUnarmed) {
        // Cyan fading to blue while the mine arms; GL clamps the green below zero.
        glColor3f(0.0f, static_cast<float>(1.0 - 0.5 * age), 1.0f);
        drawWireSphere(position_, Vec3(0, 0, 0), kDrawnRadius, settings.highDetail ? 32 : 8, GL_QUAD_STRIP);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        return;
    }
    const double pulsed = kDrawnRadius + kPulseRadius * std::sin(2.0 * age - 4.0);
    const int segments = settings.highDetail ? 16 : 8;
    glColor3f(0.0f, 0.0f, 1.0f);
    drawWireSphere(position_, Vec3(0, 0, 0), pulsed, segments, GL_QUAD_STRIP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // A black ball inside the blue net.
    glColor3f(0.0f, 0.0f, 0.0f);
    drawWireSphere(position_, Vec3(0, 0, 0), pulsed, segments, GL_QUAD_STRIP);
}

int Mine::update(double dt) {
    age += dt;
    // A goal still waiting in the course does not arm by time; its turn arms it.
    if (age > kArmingSeconds && next == nullptr) state = kArmed;
    // The current goal never times out.
    if (state == kArmed && age > fuse && isCurrent == 0) {
        hit();
        return UpdateDestroy;
    }
    return UpdateKeep;
}

void Mine::setRadarColor() {
    if (state == kUnarmed) {
        glColor3f(0.0f, 0.0f, 0.5f);
    } else {
        glColor3f(0.0f, 0.0f, 1.0f);
    }
}

int Mine::collide(Object& other) {
    if (state == kUnarmed) return NoHit;
    const Vec3 v = position_.vectorTo(other.position());
    const float reach = static_cast<float>(kContactRadius + other.radius());
    return v.lengthSquared() < reach * reach ? BothHit : NoHit;
}

void Mine::hit() {
    if (next != nullptr && isCurrent != 0) {
        isCurrent = 0;
        next->activate();
        next = nullptr;
    }
    // A goal whose turn has not come cannot be destroyed.
    if (next != nullptr) return;
    spawn(makeSound(MineExplodedSound));
    spawnDebris(*this, position_, Vec3(0, 0, 0), kFragmentsPerExplosion);
    age += fuse;
}

void Mine::activate() {
    isCurrent = 1;
    state = kArmed;
}
