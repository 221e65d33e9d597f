// Everything that lives in the game's scene is an Object: the ship, gates, keys, shots,
// mines, turrets, debris, starfields, text and even the sounds that are playing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "world/vec3.h"

enum Category : int32_t {
    CategoryPassive = 1,
    CategoryShip = 2,
    CategoryBullet = 4,
    CategoryMine = 8,
    CategoryHomingMine = 16,
    CategoryWayGate = 32,
    CategoryGateKey = 64,
    // The best run's ship flying beside the player: no object's contacts include it.
    CategoryGhost = 128,
};

// What an update asks of the World.
enum UpdateResult : int {
    UpdateDestroy = 1,
    UpdateRetire = 2,
    UpdateKeep = 4,
};

// Who a contact test found hit: the tester, the other, or both.
enum HitResult : int {
    NoHit = 0,
    SelfHit = 1,
    OtherHit = 2,
    BothHit = 3,
};

class Object;

// Objects an object created and has not yet handed to the World; the last one spawned
// is the first one the World takes.
using SpawnQueue = std::deque<std::unique_ptr<Object>>;

class Object {
public:
    Object(int32_t category, int32_t collidesWith) : category(category), collidesWith(collidesWith) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual int layer() { return 0; }
    virtual void draw() {}
    virtual int update(double dt) = 0;
    virtual Vec3 position() { return Vec3(0, 0, 0); }
    virtual void setRadarColor();
    virtual int collide(Object& other);
    virtual void hit() {}
    virtual double radius() { return 0.0; }
    virtual void activate() { isCurrent = 1; }
    virtual void setNext(Object* n) { next = n; }
    // Whether the radar shows a point for the object (a ghost that is switched off has none).
    virtual bool isOnRadar() { return true; }

    // Hands a new object to the World after this object's next update; null is ignored.
    void spawn(Object* object);
    void spawn(std::unique_ptr<Object> object) { spawn(object.release()); }
    Object* takeSpawned();
    bool hasSpawned() const { return !spawnQueue.empty(); }

    Object* next = nullptr;
    int32_t isCurrent = 0;
    SpawnQueue spawnQueue;
    const int32_t category;
    int32_t collidesWith;
};
