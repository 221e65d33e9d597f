/*
 * A sound matches only when it is a Music object made from this very cue object, compared by
 * address.
 */
#include "tests/support/sounds.h"

bool isSoundOf(const Object* object, const SoundCue& cue) {
    const auto* music = dynamic_cast<const Music*>(object);
    return music != nullptr && music->cue() == &cue;
}

int soundsOf(const SpawnQueue& queue, const SoundCue& cue) {
    int n = 0;
    for (const auto& object : queue) n += isSoundOf(object.get(), cue) ? 1 : 0;
    return n;
}
