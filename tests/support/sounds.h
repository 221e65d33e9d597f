// Telling the game's sounds apart in tests. Several cues share an instrument (the ship's
// shot and a turret's, a mine's blast and a homing mine's), so a sound is known by the
// cue it was made from, not by the channel it opened.
#pragma once

#include "sound/music.h"
#include "world/object.h"

// Whether the object is a sound made from the cue.
bool isSoundOf(const Object* object, const SoundCue& cue);

// How many sounds made from the cue wait in a spawn queue.
int soundsOf(const SpawnQueue& queue, const SoundCue& cue);

// How many sounds made from the cue are in one of the World's lists.
template <typename List>
int soundsOf(const List& list, const SoundCue& cue) {
    int n = 0;
    for (const Object* object : list) n += isSoundOf(object, cue) ? 1 : 0;
    return n;
}
