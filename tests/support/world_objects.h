// The objects of one kind that a World holds in its active and passive lists, for tests
// that look at what a load or a screen put there.
#pragma once

#include <vector>

#include "world/world.h"

template <typename Kind>
std::vector<Kind*> objectsOf(const World& world) {
    std::vector<Kind*> found;
    for (const ObjectView& list : {world.activeObjects(), world.passive()}) {
        for (Object* o : list) {
            if (auto* k = dynamic_cast<Kind*>(o)) found.push_back(k);
        }
    }
    return found;
}
