// The container of every live object of a game window: it advances them, takes in what
// they spawn, removes what asks to go, tests contacts and draws the scene and the radar.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "world/object.h"

// The World's lists own their objects, as a spawn queue does until the World takes them.
using ObjectList = std::vector<std::unique_ptr<Object>>;

// One of the World's lists as it stands, seen as plain pointers in list order.
class ObjectView {
public:
    class iterator {
    public:
        explicit iterator(ObjectList::const_iterator at) : at(at) {}
        Object* operator*() const { return at->get(); }
        iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        ObjectList::const_iterator at;
    };

    explicit ObjectView(const ObjectList& list) : list(&list) {}
    size_t size() const { return list->size(); }
    bool empty() const { return list->empty(); }
    Object* operator[](size_t i) const { return (*list)[i].get(); }
    iterator begin() const { return iterator(list->begin()); }
    iterator end() const { return iterator(list->end()); }

private:
    const ObjectList* list;
};

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Takes ownership; passive objects go to their own list.
    void add(Object* object);
    // Takes ownership and puts the object right behind leader in leader's list (at the
    // end when leader is not in it). An object that stays for good, placed ahead of all
    // that come and go, leaves their order exactly as it would be without it: removals
    // fill a slot from the back of the list, and the back is never this object.
    void addBehind(Object* leader, Object* object);
    void update(double dt);
    void draw();
    // Point sizes are pixels of the 700-pixel layout, multiplied by pixelScale.
    void drawRadarPoints(float pixelScale = 1.0f);
    void clear();

    ObjectView activeObjects() const { return ObjectView(objects); }
    ObjectView passive() const { return ObjectView(passiveObjects); }
    ObjectView retired() const { return ObjectView(retiredObjects); }

private:
    void updatePass(ObjectList& list, double dt);
    static void destroyAll(ObjectList& list);

    ObjectList objects;
    ObjectList passiveObjects;
    ObjectList retiredObjects;
};
