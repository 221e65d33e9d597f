// Shots of the ship and the turrets. A bullet takes whatever it touches with it, and a
// shot of the player's ship earns the ship a bonus for every mine it destroys.
#include "objects/bullet.h"

#include <GL/gl.h>

#include "objects/your_ship.h"

namespace {

constexpr double kLifetimeSeconds = 10.0;
constexpr double kContactRadius = 0.02;
constexpr int kSphereSegments = 4;
constexpr int kMineBonus = 100;
constexpr int kHomingMineBonus = 200;

}  // namespace

Bullet::Bullet(BulletStart start, YourShip* owner)
    : Object(CategoryBullet, CategoryShip | CategoryMine | CategoryHomingMine),
      position_(start.x, start.y, start.z),
      velocity(start.vx, start.vy, start.vz),
      owner(owner) {}

void Bullet::draw() {
    glColor3f(1.0f, 0.0f, 0.0f);
    drawWireSphere(position_, Vec3(0, 0, 0), kContactRadius, kSphereSegments, GL_LINE_STRIP);
}

int Bullet::update(double dt) {
    age += dt;
    position_.x = static_cast<float>(position_.x + velocity.x * dt);
    position_.y = static_cast<float>(position_.y + velocity.y * dt);
    position_.z = static_cast<float>(position_.z + velocity.z * dt);
    return age > kLifetimeSeconds ? UpdateDestroy : UpdateKeep;
}

void Bullet::setRadarColor() { glColor3f(1.0f, 0.0f, 0.0f); }

int Bullet::collide(Object& other) {
    // A ship cannot shoot itself.
    if (owner != nullptr && &other == static_cast<Object*>(owner)) return NoHit;
    const Vec3 v = position_.vectorTo(other.position());
    const float reach = static_cast<float>(kContactRadius + other.radius());
    if (!(v.lengthSquared() < reach * reach)) return NoHit;
    if (owner != nullptr) {
        if (other.category == CategoryMine) {
            owner->addBonus(kMineBonus);
        } else if (other.category == CategoryHomingMine) {
            owner->addBonus(kHomingMineBonus);
        }
    }
    return BothHit;
}
