// A fixed emplacement that cannot be destroyed: once the ship is in range it fires shots
// at it or launches homing mines. As a course goal it hands the course to each mine it
// launches and passes it on when it has none left.
#include "objects/turret.h"

#include <GL/gl.h>

#include <cmath>

#include "core/settings.h"
#include "objects/bullet.h"
#include "objects/homing_mine.h"
#include "sound/music.h"
#include "world/random_numbers.h"

namespace {

constexpr int kDormant = 2;
constexpr int kAwake = 1;
constexpr int kSpokes = 15;
constexpr int kHighDetailSpokes = 30;

}  // namespace

Turret::Turret(float x, float y, float z, Object* target_, int shooter_, double radius, double interval_,
               double power_, double range)
    : Object(CategoryPassive, 0),
      position_(x, y, z),
      radius_(radius),
      interval(interval_),
      power(power_),
      shooter(shooter_ ? 1 : 0),
      target(target_) {
    const float r = static_cast<float>(range);
    wakeRangeSquared = r * r;
}

void Turret::activate() {
    // A goal turret always launches mines, and hands the course to each of them.
    shooter = 0;
    courseGoal = 1;
    isCurrent = 1;
}

void Turret::setRadarColor() {
    if (state == kDormant) {
        glColor3f(0.5f, 0.5f, 0.5f);
    } else {
        glColor3f(1.0f, 1.0f, 1.0f);
    }
}

int Turret::update(double dt) {
    age += dt;
    Vec3 v(0, 0, 0);
    if (target != nullptr) v = target->position() - position_;
    if (state == kDormant && v.lengthSquared() < wakeRangeSquared) state = kAwake;

    // Being the current course target overrides both the wake range and the interval.
    const bool fires = isCurrent || (state == kAwake && lastShot + interval < age);
    if (!fires) return UpdateKeep;
    lastShot = age;

    if (shooter) {
        // Aimed at where the ship is now, without lead.
        v.normalize();
        spawn(makeSound(TurretShotSound));
        const float speed = static_cast<float>(power);
        spawn(new Bullet(BulletStart{position_.x, position_.y, position_.z, v.x * speed, v.y * speed, v.z * speed},
                         nullptr));
        return UpdateKeep;
    }

    // One of its mines holds the course; the turret waits for it to be destroyed.
    if (courseGoal && !isCurrent) return UpdateKeep;
    if (power > 0.0) {
        spawn(makeSound(TurretLaunchSound));
        auto* mine = new HomingMine(position_.x, position_.y, position_.z, target);
        spawn(mine);
        mine->wake();
        power -= 1.0;
        if (courseGoal) {
            isCurrent = 0;
            mine->activate();
            mine->setNext(this);
        }
    } else if (courseGoal) {
        // Out of mines: the goal is done and the course moves on.
        isCurrent = 0;
        courseGoal = 0;
        if (next != nullptr) next->activate();
    }
    return UpdateKeep;
}

void Turret::draw() {
    glTranslatef(position_.x, position_.y, position_.z);
    setRadarColor();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int n = settings.highDetail ? kHighDetailSpokes : kSpokes;
    // Fresh random spokes every frame make the turret flicker. They come from the
    // drawing's own numbers: how many frames are drawn must not change a flight.
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * drawingRandomUnit();
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(static_cast<float>(std::cos(a) * radius_), static_cast<float>(std::sin(a) * radius_), 0.0f);
    }
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(-position_.x, -position_.y, -position_.z);
}
