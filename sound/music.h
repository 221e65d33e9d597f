// A sound that is playing: a short sequence of (pitch, duration) notes sounded on a
// synthesiser channel of its own, in step with the World's updates. Effects and level
// music alike are Music objects.
#pragma once

#include <cstdint>
#include <vector>

#include "core/platform.h"
#include "world/object.h"

struct SoundCue;

class Music : public Object {
public:
    Music(const int* notes, int noteCount, int mode, int loopParam, int instrument, int isEffect);
    explicit Music(const SoundCue& cue);
    ~Music() override;

    int update(double dt) override;
    void hit() override { stopped = 1; }

    bool isStopped() const { return stopped != 0; }
    bool hasChannel() const { return allocator != nullptr && channel != kNoChannel; }
    int passesPlayed() const { return passes; }
    // The cue the sound was made from; a level's music has none.
    const SoundCue* cue() const { return cue_; }

private:
    int shift() const;
    // The player's music or effects volume, by the kind of sound this is.
    int volume() const;
    // Hands the synthesiser the volume whenever the player has changed it.
    void followVolume();

    std::vector<int> notes;
    double elapsed = 0.0;
    int noteCount = 0;
    int passesPerStep = 0;
    int step = 1;
    int index = 0;
    int passes = 0;
    int passLimit = 0;
    int doneResult = UpdateDestroy;
    int isEffect = 0;
    double tempo = 1.0;
    double tempoFactor = 1.0;
    int stopped = 0;
    int appliedVolume = -1;
    NoteAllocator* allocator = nullptr;
    NoteChannel channel = kNoChannel;
    NoteRequest request;
    const SoundCue* cue_ = nullptr;
};

// Every sound cue of the game, as data.
struct SoundCue {
    const char* name;
    const int* notes;
    int noteCount;
    int mode;
    int loopParam;
    int instrument;
    int isEffect;
};

extern const SoundCue GateLockedSound;
extern const SoundCue GatePassedSound;
extern const SoundCue GateKeyTouchedSound;
extern const SoundCue MineExplodedSound;
extern const SoundCue MineDroppedSound;
extern const SoundCue ShotFiredSound;
extern const SoundCue ShipLostTune;
extern const SoundCue ShipLostRumble;
extern const SoundCue HomingBeep;
extern const SoundCue HomingMineExplodedSound;
extern const SoundCue TurretShotSound;
extern const SoundCue TurretLaunchSound;

// A new Music object playing the cue, ready to be spawned.
Music* makeSound(const SoundCue& cue);
