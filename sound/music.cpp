// Sounds of the game: note sequences played on a synthesiser channel of their own, one
// (pitch, duration) pair after the other, in step with the World's updates.
#include "sound/music.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "core/settings.h"

namespace {

// Notes as (pitch, duration in sixtieths of a second) pairs; pitch 0 is a rest. Every
// sequence opens with a rest: a pair only starts when the one before it ends, so the
// first pair of the first pass is never sounded, it only delays the second.
const int kGateLockedNotes[] = {0, 1, 60, 30};
const int kGatePassedNotes[] = {0, 0, 66, 12, 66, 0, 70, 12, 70, 0, 73, 12, 73, 0, 78, 12, 78, 0};
const int kGateKeyTouchedNotes[] = {0, 1, 60, 120};
const int kMineExplodedNotes[] = {0, 1, 70, 120};
const int kMineDroppedNotes[] = {0, 0, 60, 60};
const int kShotFiredNotes[] = {0, 0, 36, 30};
const int kShipLostTuneNotes[] = {
    0, 15,  64, 15,  64, 0,
    0, 15,  64, 15,  64, 0,  63, 15,  63, 0,
    0, 15,  63, 15,  63, 0,  62, 15,  62, 0,
    0, 15,  62, 15,  62, 0,  61, 90,  61, 0,
    0, 0,
};
const int kShipLostRumbleNotes[] = {0, 0, 55, 300};
const int kHomingBeepNotes[] = {0, 15, 40, 15, 0, 15, 41, 15};
const int kHomingMineExplodedNotes[] = {0, 1, 65, 120};
const int kTurretShotNotes[] = {0, 0, 38, 30};
const int kTurretLaunchNotes[] = {0, 0, 60, 58};

#define ZARVIK_NOTES(n) n, int(std::size(n))

}  // namespace

// Every cue of the game: name, notes, mode, loop parameter, instrument, effect flag.
const SoundCue GateLockedSound =         {"GateLockedSound",         ZARVIK_NOTES(kGateLockedNotes),         0, 0,     250, 1};
const SoundCue GatePassedSound =         {"GatePassedSound",         ZARVIK_NOTES(kGatePassedNotes),         0, 0,     91,  1};
const SoundCue GateKeyTouchedSound =     {"GateKeyTouchedSound",     ZARVIK_NOTES(kGateKeyTouchedNotes),     0, 0,     101, 1};
const SoundCue MineExplodedSound =       {"MineExplodedSound",       ZARVIK_NOTES(kMineExplodedNotes),       0, 0,     512, 1};
const SoundCue MineDroppedSound =        {"MineDroppedSound",        ZARVIK_NOTES(kMineDroppedNotes),        0, 0,     511, 1};
const SoundCue ShotFiredSound =          {"ShotFiredSound",          ZARVIK_NOTES(kShotFiredNotes),          0, 0,     117, 1};
const SoundCue ShipLostTune =            {"ShipLostTune",            ZARVIK_NOTES(kShipLostTuneNotes),       0, 0,     87,  1};
const SoundCue ShipLostRumble =          {"ShipLostRumble",          ZARVIK_NOTES(kShipLostRumbleNotes),     0, 0,     638, 1};
const SoundCue HomingBeep =              {"HomingBeep",              ZARVIK_NOTES(kHomingBeepNotes),         1, 10000, 1,   1};
const SoundCue HomingMineExplodedSound = {"HomingMineExplodedSound", ZARVIK_NOTES(kHomingMineExplodedNotes), 0, 0,     512, 1};
const SoundCue TurretShotSound =         {"TurretShotSound",         ZARVIK_NOTES(kTurretShotNotes),         0, 0,     117, 1};
const SoundCue TurretLaunchSound =       {"TurretLaunchSound",       ZARVIK_NOTES(kTurretLaunchNotes),       0, 0,     511, 1};

#undef ZARVIK_NOTES

namespace {

constexpr int kNoteOnVelocity = 80;
constexpr int kNoteOffVelocity = 0;
constexpr double kDurationUnitsPerSecond = 60.0;

}  // namespace

Music* makeSound(const SoundCue& cue) { return new Music(cue); }

Music::Music(const SoundCue& cue)
    : Music(cue.notes, cue.noteCount, cue.mode, cue.loopParam, cue.instrument, cue.isEffect) {
    cue_ = &cue;
}

Music::Music(const int* notes_, int noteCount_, int mode, int loopParam, int instrument, int isEffect_)
    : Object(CategoryPassive, 0), isEffect(isEffect_) {
    // Decided before the synthesiser is asked, so that even a sound that cannot play
    // leaves the World the way it would have: level music and repeating sounds are
    // pointed to by their holders and must retire, never be destroyed, when they end.
    doneResult = (mode == 0 && isEffect != 0) ? UpdateDestroy : UpdateRetire;

    tempo = 1.0;
    // Only whole pairs are played; a trailing odd value has no duration to go with it.
    if (notes_ != nullptr && noteCount_ >= 2) {
        noteCount = noteCount_ - noteCount_ % 2;
        notes.assign(notes_, notes_ + noteCount);
    }
    index = 0;
    passes = 0;
    tempoFactor = 1.0;
    passLimit = 0;
    passesPerStep = 0;
    step = 1;

    const uint32_t loopHigh = uint32_t(loopParam) >> 16;
    const uint32_t loopLow = uint32_t(loopParam) & 0xFFFFu;
    switch (mode) {
        case 1:
            passLimit = loopParam;
            break;
        case 3:
        case 4:
        case 5:
        case 6: {
            step = mode <= 4 ? 1 : -1;
            tempoFactor = mode <= 4 ? 0.99 : 1.01;
            passesPerStep = int(loopLow);
            // The product of two 16-bit halves can pass the int range; such a sequence
            // simply never ends on its own.
            const int64_t limit = int64_t(loopLow) * int64_t(loopHigh);
            passLimit = limit > INT_MAX ? INT_MAX : int(limit);
            break;
        }
        default:
            break;
    }

    allocator = platform().openNoteAllocator();
    if (allocator == nullptr) {
        std::printf("Failed to open note component\n");
        return;
    }
    request.flags = 0;
    request.reserved = 0;
    request.polyphony = 2;
    request.typicalPolyphony = 0x10000;
    allocator->stuffToneDescription(instrument, request.tone);
    if (allocator->newNoteChannel(request, channel) != 0) channel = kNoChannel;
    if (channel != kNoChannel) followVolume();
}

Music::~Music() {
    if (allocator != nullptr) {
        if (channel != kNoChannel) {
            allocator->resetNoteChannel(channel);
            allocator->disposeNoteChannel(channel);
        }
        platform().closeNoteAllocator(allocator);
    }
}

int Music::shift() const { return passesPerStep > 0 ? (passes / passesPerStep) * step : 0; }

int Music::volume() const { return isEffect != 0 ? settings.effectsVolume : settings.musicVolume; }

void Music::followVolume() {
    const int v = volume();
    if (v == appliedVolume) return;
    allocator->setChannelVolume(channel, v);
    appliedVolume = v;
}

int Music::update(double dt) {
    if (stopped != 0) return UpdateDestroy;
    if (noteCount == 0) return doneResult;
    // A sound that cannot be heard (no synthesiser, no channel) still takes its whole
    // time: the World then runs the same on every machine, with sound or without, and a
    // recorded flight replays exactly wherever it is replayed.
    const bool sounding = allocator != nullptr && channel != kNoChannel;

    // The World is stepped once with no time when the game pauses: every sound falls
    // silent and picks up again from the same pair when time runs again.
    if (dt == 0.0) {
        if (sounding) allocator->resetNoteChannel(channel);
        return UpdateKeep;
    }

    // A volume changed while the sound plays takes hold at once, on the note ringing too.
    if (sounding) followVolume();
    elapsed += dt;
    if (elapsed > tempo * notes[index + 1] / kDurationUnitsPerSecond) {
        // A rest is stopped too, as pitch 0 plus the shift; the synthesiser ignores it.
        if (sounding) allocator->playNote(channel, notes[index] + shift(), kNoteOffVelocity);
        index += 2;
        if (index >= noteCount) {
            index = 0;
            passes += 1;
            tempo *= tempoFactor;
            if (passes > passLimit) return doneResult;
        }
        elapsed = 0.0;
    }

    // At no volume a sound strikes no notes, as when it is switched off.
    const int governing = isEffect != 0 ? settings.sound : settings.music;
    if (sounding && elapsed == 0.0 && notes[index] != 0 && governing != 0 && volume() > 0) {
        allocator->playNote(channel, notes[index] + shift(), kNoteOnVelocity);
    }
    return UpdateKeep;
}
