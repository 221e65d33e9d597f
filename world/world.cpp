#include "world/world.h"

#include <GL/gl.h>

World::~World() {
    destroyAll(objects);
    destroyAll(passiveObjects);
    destroyAll(retiredObjects);
}

void World::destroyAll(ObjectList& list) {
    // In index order, one at a time: an object's destructor may still look at the others.
    for (auto& object : list) object.reset();
    list.clear();
}

void World::add(Object* object) {
    if (object->category == CategoryPassive) {
        passiveObjects.emplace_back(object);
    } else {
        objects.emplace_back(object);
    }
}

void World::addBehind(Object* leader, Object* object) {
    ObjectList& list = object->category == CategoryPassive ? passiveObjects : objects;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != leader) continue;
        list.emplace(list.begin() + long(i) + 1, object);
        return;
    }
    list.emplace_back(object);
}

void World::updatePass(ObjectList& list, double dt) {
    // The count is taken at the start of the pass: objects appended during it wait for
    // the next step, unless a removal moves one into a slot that is still to be visited.
    long n = static_cast<long>(list.size());
    for (long i = 0; i < n; ++i) {
        Object* a = list[i].get();
        const int r = a->update(dt);
        while (Object* spawned = a->takeSpawned()) add(spawned);
        if ((r & (UpdateDestroy | UpdateRetire)) == 0) continue;
        if (r & UpdateDestroy) {
            list[i].reset();
        } else {
            retiredObjects.push_back(std::move(list[i]));
        }
        // The list's last element fills the slot and is visited next.
        list[i] = std::move(list.back());
        list.pop_back();
        --i;
        --n;
    }
}

void World::update(double dt) {
    updatePass(objects, dt);
    updatePass(passiveObjects, dt);

    const size_t n = objects.size();
    for (size_t i = 0; i < n; ++i) {
        Object* a = objects[i].get();
        // The ship never starts a test: whatever can touch it tests the ship.
        if (a->category == CategoryShip) continue;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Object* b = objects[j].get();
            if ((b->category & a->collidesWith) == 0) continue;
            switch (a->collide(*b)) {
            case SelfHit: a->hit(); break;
            case OtherHit: b->hit(); break;
            case BothHit:
                a->hit();
                b->hit();
                break;
            default: break;
            }
        }
    }
}

void World::draw() {
    for (size_t i = objects.size(); i-- > 0;) objects[i]->draw();
    for (size_t i = passiveObjects.size(); i-- > 0;) passiveObjects[i]->draw();
}

void World::drawRadarPoints(float pixelScale) {
    Object* ship = nullptr;
    Object* target = nullptr;
    glPointSize(3.0f * pixelScale);
    glBegin(GL_POINTS);
    for (size_t i = objects.size(); i-- > 0;) {
        Object* o = objects[i].get();
        if (!o->isOnRadar()) continue;
        const Vec3 p = o->position();
        if (o->category == CategoryShip) ship = o;
        // Walking from the back, a match nearer the front of the list wins.
        if (o->isCurrent != 0) target = o;
        o->setRadarColor();
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glPointSize(2.0f * pixelScale);
    if (ship != nullptr && target != nullptr) {
        const Vec3 s = ship->position();
        const Vec3 t = target->position();
        glBegin(GL_LINES);
        glColor3f(0.7f, 0.7f, 0.7f);
        glVertex3f(s.x, s.y, s.z);
        glVertex3f(t.x, t.y, t.z);
        glEnd();
    }
    glPointSize(1.0f * pixelScale);
}

void World::clear() {
    destroyAll(objects);
    destroyAll(retiredObjects);
    destroyAll(passiveObjects);
}
