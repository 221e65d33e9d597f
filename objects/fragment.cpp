// Explosion debris: every piece spins one degree per update about each axis, whatever
// the step, and fades from white to black over its first 3 seconds.
#include "objects/fragment.h"

#include <GL/gl.h>

namespace {

constexpr double kLifetimeSeconds = 4.0;
constexpr double kFadeSeconds = 3.0;
constexpr float kHalfLength = 0.02f;
constexpr float kSpinPerUpdateDegrees = 1.0f;
constexpr double kScatterSpeed = 0.1;
constexpr double kSpinRangeDegrees = 360.0;

}  // namespace

Fragment::Fragment(float x, float y, float z, float vx, float vy, float vz, float spinX, float spinY)
    : Object(CategoryPassive, 0), position_(x, y, z), velocity(vx, vy, vz), spinX(spinX), spinY(spinY) {}

// Grey level falls linearly from 1 at birth and is clamped at 0: age 1.5 gives 1 - 1.5 / 3 = 0.5,
// while age 3.5 gives -0.17, drawn as 0, so the last second before removal is drawn black.
float Fragment::brightness() const {
    const float g = static_cast<float>(1.0 - age / kFadeSeconds);
    return g < 0.0f ? 0.0f : g;
}

void Fragment::draw() {
    const float g = brightness();
    glColor3f(g, g, g);
    // Push and pop keep this piece's translation and two rotations out of the matrix later objects
    // draw with.
    glPushMatrix();
    glTranslatef(position_.x, position_.y, position_.z);
    glRotatef(spinX, 1.0f, 0.0f, 0.0f);
    glRotatef(spinY, 0.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    // A single diagonal from (+h, +h, +h) to (-h, -h, -h), about 0.069 units long for h = 0.02.
    glVertex3f(kHalfLength, kHalfLength, kHalfLength);
    glVertex3f(-kHalfLength, -kHalfLength, -kHalfLength);
    glEnd();
    glPopMatrix();
}

int Fragment::update(double dt) {
    age += dt;
    spinX += kSpinPerUpdateDegrees;
    spinY -= kSpinPerUpdateDegrees;
    position_.x = static_cast<float>(position_.x + velocity.x * dt);
    position_.y = static_cast<float>(position_.y + velocity.y * dt);
    position_.z = static_cast<float>(position_.z + velocity.z * dt);
    // With >=, a piece whose age reaches exactly 4 seconds is removed on that update.
    return age >= kLifetimeSeconds ? UpdateDestroy : UpdateKeep;
}

// A count of zero or less spawns nothing.
void spawnDebris(Object& spawner, Vec3 position, Vec3 drift, int count) {
    for (int i = 0; i < count; ++i) {
        // The five draws are taken in this order for every piece.
        const double r1 = randomUnit();
        const double r2 = randomUnit();
        const double r3 = randomUnit();
        const double r4 = randomUnit();
        const double r5 = randomUnit();
        // Each velocity component is 0.1 * r - 0.05 plus drift, so r = 0.75 gives 0.025 + drift
        // and r = 0.5 gives just drift; spins are 360 * r degrees.
        spawner.spawn(new Fragment(position.x, position.y, position.z,
                                   static_cast<float>(kScatterSpeed * r1 - kScatterSpeed / 2 + drift.x),
                                   static_cast<float>(kScatterSpeed * r2 - kScatterSpeed / 2 + drift.y),
                                   static_cast<float>(kScatterSpeed * r3 - kScatterSpeed / 2 + drift.z),
                                   static_cast<float>(kSpinRangeDegrees * r4), static_cast<float>(kSpinRangeDegrees * r5)));
    }
}
