// The player's ship: an inertial flight model steered by polled keys, a regenerating
// shot store, ten mines, the level clock and the explosion that ends a life.
#include "objects/your_ship.h"

#include <GL/gl.h>

#include <cmath>

#include "core/platform.h"
#include "objects/bullet.h"
#include "objects/fragment.h"
#include "objects/mine.h"
#include "render/text_box.h"
#include "sound/music.h"

namespace {

constexpr double kRollDegreesPerSecond = 30.0;
constexpr double kThrustPerSecondSquared = 2.5;
constexpr float kSpeedLimit = 10.0f;
constexpr double kBrakeFactorPerTick = 0.95;
constexpr double kTicksPerSecond = 30.0;
constexpr double kEnergyPerSecond = 10.0;
constexpr double kFullEnergy = 100.0;
constexpr double kShotCost = 10.0;
constexpr double kMuzzleSpeed = 15.0;
constexpr int32_t kMinesPerShip = 10;
constexpr double kContactRadius = 0.1;
constexpr double kWreckSeconds = 2.0;
constexpr double kFinishSeconds = 3.0;
constexpr double kClockOffsetSeconds = 2.0;
constexpr int kDebrisPieces = 20;
constexpr float kWreckBackOff = 2.0f;
constexpr float kFinishBackOff = 5.0f;
constexpr double kDestroyedNoticeSeconds = 60.0;
constexpr double kFinishedNoticeSeconds = 3.0;
// A shot is a short light tap of the pad; the ship's loss a long heavy shudder.
constexpr int kShotRumbleLow = 0;
constexpr int kShotRumbleHigh = 24000;
constexpr int kShotRumbleMilliseconds = 80;
constexpr int kLossRumbleLow = 65535;
constexpr int kLossRumbleHigh = 40000;
constexpr int kLossRumbleMilliseconds = 900;

// Single-precision degrees to radians, as the turn composes in floats.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

struct Quaternion {
    float x, y, z, w;
};

// The axis is taken as it is, not normalised.
Quaternion toQuaternion(AxisAngle r) {
    const float h = r.angle * kRadiansPerDegree * 0.5f;
    const float s = std::sin(h);
    return Quaternion{r.x * s, r.y * s, r.z * s, std::cos(h)};
}

float rounded(double v) { return static_cast<float>(v); }

}  // namespace

YourShip::YourShip() : Object(CategoryShip, 0) {}

int YourShip::update(double dt) {
    energy += kEnergyPerSecond * dt;
    clock += dt;
    if (energy > kFullEnergy) energy = kFullEnergy;
    updateBackAxis();
    steerByKeys(dt * kRollDegreesPerSecond, dt * kThrustPerSecondSquared, std::pow(kBrakeFactorPerTick, dt * kTicksPerSecond));
    position_.x = rounded(position_.x + velocity.x * dt);
    position_.y = rounded(position_.y + velocity.y * dt);
    position_.z = rounded(position_.z + velocity.z * dt);
    if (alive == 0 && clock > endTime + kWreckSeconds) return UpdateRetire;
    return UpdateKeep;
}

void YourShip::updateBackAxis() {
    // The view's +z axis in world coordinates: (0, 0, 1) turned back by the orientation.
    const float axisSum = orientation.x * orientation.x + orientation.y * orientation.y + orientation.z * orientation.z;
    const double axisScale = 1.0 / std::sqrt(static_cast<double>(axisSum));
    const float nx = rounded(orientation.x * axisScale);
    const float ny = rounded(orientation.y * axisScale);
    const float nz = rounded(orientation.z * axisScale);
    const double a = -static_cast<double>(orientation.angle) * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    const float bx = rounded(t * nx * nz + s * ny);
    const float by = rounded(t * ny * nz - s * nx);
    const float bz = rounded(t * nz * nz + c);
    const float bSum = bx * bx + by * by + bz * bz;
    const double bScale = 1.0 / std::sqrt(static_cast<double>(bSum));
    backAxis = Vec3(rounded(bx * bScale), rounded(by * bScale), rounded(bz * bScale));
}

void YourShip::limitSpeed() {
    const float q = (velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) /
                    (kSpeedLimit * kSpeedLimit);
    if (q > 1.0f) {
        const double scale = 1.0 / std::sqrt(static_cast<double>(q));
        velocity = Vec3(rounded(velocity.x * scale), rounded(velocity.y * scale), rounded(velocity.z * scale));
    }
}

void YourShip::steerByKeys(double turnAngle, double thrust, double damping) {
    if (alive == 0 || isCurrent != 0) return;
    // The keys are polled, not taken as events, so several act in the same update.
    Platform& p = platform();
    if (p.isKeyDown(Key::D)) turn(AxisAngle{rounded(turnAngle), 0.0f, 0.0f, 1.0f});
    if (p.isKeyDown(Key::A)) turn(AxisAngle{rounded(-turnAngle), 0.0f, 0.0f, 1.0f});
    if (p.isKeyDown(Key::W)) {
        velocity = Vec3(rounded(velocity.x - thrust * backAxis.x), rounded(velocity.y - thrust * backAxis.y),
                        rounded(velocity.z - thrust * backAxis.z));
        limitSpeed();
    }
    if (p.isKeyDown(Key::S)) {
        velocity = Vec3(rounded(velocity.x + thrust * backAxis.x), rounded(velocity.y + thrust * backAxis.y),
                        rounded(velocity.z + thrust * backAxis.z));
        limitSpeed();
    }
    if (p.isKeyDown(Key::Space)) {
        velocity = Vec3(rounded(velocity.x * damping), rounded(velocity.y * damping), rounded(velocity.z * damping));
    }
}

void YourShip::turn(AxisAngle delta) {
    if (alive == 0 || isCurrent != 0) return;
    const Quaternion q1 = toQuaternion(orientation);
    const Quaternion q2 = toQuaternion(delta);
    // The delta on the left: its axis is taken in the ship's own frame.
    Quaternion q;
    q.w = q2.w * q1.w - q2.x * q1.x - q2.y * q1.y - q2.z * q1.z;
    q.x = q2.w * q1.x + q2.x * q1.w + q2.y * q1.z - q2.z * q1.y;
    q.y = q2.w * q1.y + q2.y * q1.w + q2.z * q1.x - q2.x * q1.z;
    q.z = q2.w * q1.z + q2.z * q1.w + q2.x * q1.y - q2.y * q1.x;
    // Rounding can push w just outside [-1, 1], where acos has no answer.
    if (q.w > 1.0f) q.w = 1.0f;
    if (q.w < -1.0f) q.w = -1.0f;
    if (std::fabs(q.w - 1.0f) < 1e-7f) {
        orientation = AxisAngle{0.0f, 1.0f, 0.0f, 0.0f};
        return;
    }
    // The sine is never 0 here: w = 1 was caught above, and the float nearest to pi that
    // acos gives for w = -1 has a sine just off zero.
    const float a = std::acos(q.w);
    const float s = std::sin(a);
    const float inverse = 1.0f / s;
    orientation = AxisAngle{2.0f * a * kDegreesPerRadian, q.x * inverse, q.y * inverse, q.z * inverse};
}

void YourShip::setRadarColor() { glColor3f(1.0f, 1.0f, 1.0f); }

int YourShip::collide(Object& other) {
    const Vec3 v = position_.vectorTo(other.position());
    const float reach = rounded(kContactRadius + other.radius());
    return v.lengthSquared() < reach * reach ? SelfHit : NoHit;
}

void YourShip::fire() {
    if (alive == 0 || isCurrent != 0 || !(energy > kShotCost)) return;
    spawn(makeSound(ShotFiredSound));
    platform().rumble(kShotRumbleLow, kShotRumbleHigh, kShotRumbleMilliseconds);
    energy -= kShotCost;
    const BulletStart start{position_.x,
                            position_.y,
                            position_.z,
                            rounded(velocity.x - kMuzzleSpeed * backAxis.x),
                            rounded(velocity.y - kMuzzleSpeed * backAxis.y),
                            rounded(velocity.z - kMuzzleSpeed * backAxis.z)};
    spawn(new Bullet(start, this));
}

void YourShip::dropMine() {
    if (alive == 0 || isCurrent != 0 || mines <= 0) return;
    spawn(makeSound(MineDroppedSound));
    --mines;
    spawn(new Mine(position_, kDroppedMineFuseSeconds));
}

void YourShip::hit() {
    // A finished level cannot be lost, and a wreck cannot be destroyed twice.
    if (isCurrent != 0 || alive == 0) return;
    alive = 0;
    // The debris flies ahead, where the camera looks.
    spawnDebris(*this, position_, -backAxis, kDebrisPieces);
    spawn(makeSound(ShipLostTune));
    velocity = Vec3(0, 0, 0);
    if (levelMusic != nullptr) {
        levelMusic->hit();
        levelMusic = nullptr;
    }
    spawn(new TextBox("SHIP DESTROYED", 14, Vec3(-0.5f, 1.0f / 14, 0.5f), Vec3(0.5f, -1.0f / 14, 0.5f),
                      kDestroyedNoticeSeconds, 1, 0));
    endTime = clock;
    spawn(makeSound(ShipLostRumble));
    platform().rumble(kLossRumbleLow, kLossRumbleHigh, kLossRumbleMilliseconds);
    // The camera backs off to watch the explosion.
    position_ = position_ + backAxis * kWreckBackOff;
}

void YourShip::activate() {
    if (levelMusic != nullptr) levelMusic->hit();
    isCurrent = 1;
    endTime = clock;
    // The camera backs off and drifts backwards while the game waits for the next page.
    position_ = position_ + backAxis * kFinishBackOff;
    velocity = backAxis;
    levelMusic = nullptr;
    spawn(new TextBox("  FINISHED LEVEL  ", 18, Vec3(-0.5f, 0.2f, 1), Vec3(0.5f, -0.2f, 1), kFinishedNoticeSeconds, 1,
                      0));
}

int YourShip::isInPlay() const {
    if (alive != 0) return 1;
    return clock <= endTime + kWreckSeconds ? 1 : 0;
}

int YourShip::hasFinished() const { return isCurrent != 0 && clock > endTime + kFinishSeconds ? 1 : 0; }

int YourShip::levelSeconds() const {
    // The clock stops at the moment of destruction.
    const double t = alive != 0 ? clock : endTime;
    return t > kClockOffsetSeconds ? static_cast<int>(t - kClockOffsetSeconds) : 0;
}

double YourShip::levelTime() const {
    const double t = alive != 0 && isCurrent == 0 ? clock : endTime;
    return t > kClockOffsetSeconds ? t - kClockOffsetSeconds : 0.0;
}

void YourShip::applyCamera() {
    glRotatef(orientation.angle, orientation.x, orientation.y, orientation.z);
    glTranslated(-static_cast<double>(position_.x), -static_cast<double>(position_.y), -static_cast<double>(position_.z));
}

void YourShip::applyRadarCamera() {
    const AxisAngle saved = orientation;
    // Through turn, so a wreck or a finished ship shows the rear view.
    if (radarView_ == RadarTop) {
        turn(AxisAngle{90.0f, 1.0f, 0.0f, 0.0f});
    } else if (radarView_ == RadarSide) {
        turn(AxisAngle{-90.0f, 0.0f, 1.0f, 0.0f});
    }
    applyCamera();
    orientation = saved;
}

void YourShip::drawGauges() {
    if (energy < 0.0) energy = 0.0;
    if (energy > kFullEnergy) energy = kFullEnergy;
    if (mines < 0) mines = 0;
    if (mines > kMinesPerShip) mines = kMinesPerShip;
    glDisable(GL_DEPTH_TEST);

    const float e = rounded(energy * 1.4 / kFullEnergy - 0.8);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-0.7f, e, 0.0f);
    glVertex3f(-0.7f, -0.8f, 0.0f);
    glVertex3f(-0.4f, -0.8f, 0.0f);
    glVertex3f(-0.4f, e, 0.0f);
    glEnd();
    // The height of one shot's worth: below it the ship cannot fire.
    glBegin(GL_LINES);
    glVertex3f(-0.7f, -0.66f, 0.0f);
    glVertex3f(-0.4f, -0.66f, 0.0f);
    glEnd();

    const float m = rounded(mines * 1.4 / kMinesPerShip - 0.8);
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-0.15f, m, 0.0f);
    glVertex3f(-0.15f, -0.8f, 0.0f);
    glVertex3f(0.15f, -0.8f, 0.0f);
    glVertex3f(0.15f, m, 0.0f);
    glEnd();

    const double v = velocity.length();
    const float g = rounded((v / kSpeedLimit) * 1.4 - 0.8);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(0.4f, g, 0.0f);
    glVertex3f(0.4f, -0.8f, 0.0f);
    glVertex3f(0.7f, -0.8f, 0.0f);
    glVertex3f(0.7f, g, 0.0f);
    glEnd();

    glEnable(GL_DEPTH_TEST);
}
