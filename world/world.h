// The container of every live object of a game window: it advances them, takes in what
// they spawn, removes what asks to go, tests contacts and draws the scene and the radar.
#pragma once

#include <vector>

#include "world/object.h"

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Takes ownership; passive objects go to their own list.
    void add(Object* object);
    void update(double dt);
    void draw();
    void drawRadarPoints();
    void clear();

    const std::vector<Object*>& activeObjects() const { return objects; }
    const std::vector<Object*>& passive() const { return passiveObjects; }
    const std::vector<Object*>& retired() const { return retiredObjects; }

private:
    void updatePass(std::vector<Object*>& list, double dt);
    static void destroyAll(std::vector<Object*>& list);

    std::vector<Object*> objects;
    std::vector<Object*> passiveObjects;
    std::vector<Object*> retiredObjects;
};
