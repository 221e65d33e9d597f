/*
 * Default object behaviour: a white radar colour, contacts that hit nothing, and a spawn queue
 * emptied last in, first out.
 */
#include "world/object.h"

#include <GL/gl.h>

void Object::setRadarColor() { glColor3f(1.0f, 1.0f, 1.0f); }

int Object::collide(Object&) { return NoHit; }

void Object::spawn(Object* object) {
    if (object != nullptr) spawnQueue.emplace_back(object);
}

Object* Object::takeSpawned() {
    if (spawnQueue.empty()) return nullptr;
    Object* object = spawnQueue.back().release();
    spawnQueue.pop_back();
    return object;
}
