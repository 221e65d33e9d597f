// A small mine that hunts the ship: it sleeps until the ship comes within 10 units, then
// beeps and closes in, and explodes on touching the ship, a mine or another homing mine.
#include "objects/homing_mine.h"

#include <GL/gl.h>

#include <cstdio>

#include "objects/fragment.h"
#include "sound/music.h"

namespace {

constexpr int kDormant = 2;
constexpr int kActive = 1;
constexpr int kDestroyed = 0;
constexpr float kWakeDistanceSquared = 100.0f;
constexpr double kPursuitAcceleration = 3.5;
constexpr double kDampingPerSecond = 0.5;
constexpr float kTopComponentSpeed = 10.0f;
constexpr int kFragments = 8;
// Half-size of the tetrahedron.
constexpr float kA = 0.0216505f;
constexpr float kB = 0.025f;

void drawTetrahedron(Vec3 p) {
    const Vec3 a(p.x, p.y + kA, p.z);
    const Vec3 b(p.x - kA, p.y - kA, p.z);
    const Vec3 c(p.x + kA, p.y - kA, p.z + kB);
    const Vec3 d(p.x + kA, p.y - kA, p.z - kB);
    const Vec3 faces[4][3] = {{a, b, c}, {a, b, d}, {a, c, d}, {b, c, d}};
    glBegin(GL_TRIANGLES);
    for (const auto& face : faces) {
        for (const Vec3& v : face) glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}

}  // namespace

HomingMine::HomingMine(float x, float y, float z, Object* target_)
    : Object(CategoryHomingMine, CategoryShip), position_(x, y, z), target(target_) {}

void HomingMine::wake() {
    if (state != kDormant) return;
    state = kActive;
    beep = makeSound(HomingBeep);
    // The beep repeats: when it ends it retires rather than going, so the mine can
    // always stop it, with or without a synthesiser behind it.
    spawn(beep);
    // Awake, it also blows up on mines and other homing mines.
    collidesWith = CategoryShip | CategoryMine | CategoryHomingMine;
}

int HomingMine::update(double dt) {
    age += dt;
    if (state == kActive) {
        Vec3 u(0, 0, 0);
        if (target != nullptr) u = position_.vectorTo(target->position());
        u.normalize();
        // Damped pursuit: the speed tends towards 3.5 / 0.5 = 7 units per second.
        const double k = 1.0 - kDampingPerSecond * dt;
        const double push = kPursuitAcceleration * dt;
        velocity = Vec3(static_cast<float>(velocity.x * k + u.x * push), static_cast<float>(velocity.y * k + u.y * push),
                        static_cast<float>(velocity.z * k + u.z * push));
        if (velocity.x > kTopComponentSpeed) velocity.x = kTopComponentSpeed;
        if (velocity.y > kTopComponentSpeed) velocity.y = kTopComponentSpeed;
        if (velocity.z > kTopComponentSpeed) velocity.z = kTopComponentSpeed;
    }
    if (state == kDestroyed) return UpdateDestroy;
    position_ = Vec3(static_cast<float>(position_.x + velocity.x * dt), static_cast<float>(position_.y + velocity.y * dt),
                     static_cast<float>(position_.z + velocity.z * dt));
    return UpdateKeep;
}

void HomingMine::setRadarColor() {
    if (state == kDormant) {
        glColor3f(0.0f, 0.5f, 0.5f);
    } else {
        glColor3f(1.0f, 1.0f, 0.0f);
    }
}

int HomingMine::collide(Object& other) {
    const float d2 = position_.vectorTo(other.position()).lengthSquared();
    const bool isTarget = &other == target;
    // Whenever the mine is close enough to touch the ship it is also close enough to
    // wake, so a sleeping mine only wakes here.
    if (isTarget && state == kDormant && d2 < kWakeDistanceSquared) {
        wake();
        return NoHit;
    }
    const float r = static_cast<float>(radius() + other.radius());
    if (d2 < r * r) {
        if (isTarget) std::printf("Destroyed Target\n");
        return BothHit;
    }
    return NoHit;
}

void HomingMine::hit() {
    // Two awake mines test each other both ways, and a shot may find a mine that has just
    // exploded: it explodes, and passes the course on, only once.
    if (state == kDestroyed) return;
    state = kDestroyed;
    if (isCurrent) {
        isCurrent = 0;
        if (next != nullptr) next->activate();
    }
    if (beep != nullptr) beep->hit();
    spawn(makeSound(HomingMineExplodedSound));
    spawnDebris(*this, position_, Vec3(0, 0, 0), kFragments);
}

void HomingMine::draw() {
    if (state == kDestroyed) return;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (state == kDormant) {
        glColor3f(0.0f, 1.0f, 1.0f);
        drawTetrahedron(position_);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        return;
    }
    // A black body with a yellow edge.
    glColor3f(1.0f, 1.0f, 0.0f);
    drawTetrahedron(position_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawTetrahedron(position_);
}
