#include "sound/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/fake_platform.h"

namespace {

constexpr double kStep = 1.0 / 128;

// Puts the player's settings back as they were when a test is done with them.
struct SettingsGuard {
    Settings saved = settings;
    ~SettingsGuard() { settings = saved; }
};

class MusicTest : public ::testing::Test {
protected:
    // One World step: the clock moves on, then the sound is updated.
    int step(Music& m, double dt = kStep) {
        fake.advanceSeconds(dt);
        ++steps;
        return m.update(dt);
    }
    // Steps until the sound asks to leave; returns that result.
    int runToEnd(Music& m, int limit = 200000) {
        for (int i = 0; i < limit; ++i) {
            const int r = step(m);
            if (r != UpdateKeep) return r;
        }
        ADD_FAILURE() << "the sound never ended";
        return UpdateKeep;
    }
    std::vector<NoteEvent> noteOns() const {
        std::vector<NoteEvent> on;
        for (const auto& e : fake.synth.notes)
            if (e.velocity != 0) on.push_back(e);
        return on;
    }

    FakePlatform fake;
    SettingsGuard guard;
    int steps = 0;
};

// A note call expected at the end of the given World step.
struct Expected {
    int step, pitch, velocity;
};

TEST_F(MusicTest, GatePassedSoundPlaysItsFourChimesWithSecondAttacks) {
    std::unique_ptr<Music> m(makeSound(GatePassedSound));
    ASSERT_TRUE(m->hasChannel());
    EXPECT_EQ(fake.synth.instrumentOf[1], 91);
    EXPECT_EQ(runToEnd(*m), UpdateDestroy);

    // The opening rest ends at once; each 12/60 s note lasts until the first step past
    // 0.2 s (26 steps), then its zero pair strikes the same pitch again for one step.
    const Expected kCalls[] = {
        {1, 0, 0},     {1, 66, 80},  {27, 66, 0},  {27, 66, 80}, {28, 66, 0},  {28, 70, 80},
        {54, 70, 0},   {54, 70, 80}, {55, 70, 0},  {55, 73, 80}, {81, 73, 0},  {81, 73, 80},
        {82, 73, 0},   {82, 78, 80}, {108, 78, 0}, {108, 78, 80}, {109, 78, 0},
    };
    const auto& calls = fake.synth.notes;
    ASSERT_EQ(calls.size(), std::size(kCalls));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].pitch, kCalls[i].pitch) << i;
        EXPECT_EQ(calls[i].velocity, kCalls[i].velocity) << i;
        EXPECT_NEAR(calls[i].time, kCalls[i].step * kStep, 1e-9) << i;
        EXPECT_EQ(calls[i].channel, 1) << i;
    }
    EXPECT_EQ(steps, 109);
}

TEST_F(MusicTest, APairThatEndsExactlyOnAStepLastsUntilTheStepAfter) {
    // A quarter second is exactly 32 steps; the pair is over only once it is exceeded.
    const int notes[] = {0, 15, 60, 15};
    Music m(notes, 4, 0, 0, 1, 1);
    EXPECT_EQ(runToEnd(m), UpdateDestroy);
    ASSERT_EQ(fake.synth.notes.size(), 3u);
    EXPECT_NEAR(fake.synth.notes[1].time, 33 * kStep, 1e-9);  // the rest: 33 steps
    EXPECT_EQ(fake.synth.notes[1].velocity, 80);
    EXPECT_NEAR(fake.synth.notes[2].time, 66 * kStep, 1e-9);  // the note: 33 more
    EXPECT_EQ(steps, 66);
}

// A rest of one second and a note of ten, repeated with a loop parameter of
// 2 * 65536 + 3: three passes to a transposition step, two steps, so seven passes.
struct TranspositionCase {
    int mode;
    int shiftPerStep;
    double tempoFactor;
};

TEST_F(MusicTest, TransposingModesPlaySevenPassesEachAtItsOwnPitchAndTempo) {
    const int notes[] = {0, 60, 60, 600};
    const TranspositionCase kCases[] = {{3, 1, 0.99}, {4, 1, 0.99}, {5, -1, 1.01}, {6, -1, 1.01}};
    const int kPassShift[] = {0, 0, 0, 1, 1, 1, 2};
    for (const auto& c : kCases) {
        fake.synth.notes.clear();
        Music m(notes, 4, c.mode, 2 * 65536 + 3, 1, 1);
        EXPECT_EQ(runToEnd(m), UpdateRetire) << "mode " << c.mode;
        EXPECT_EQ(m.passesPlayed(), 7) << "mode " << c.mode;

        const auto on = noteOns();
        ASSERT_EQ(on.size(), 7u) << "mode " << c.mode;
        for (int p = 0; p < 7; ++p) {
            EXPECT_EQ(on[p].pitch, 60 + kPassShift[p] * c.shiftPerStep) << "mode " << c.mode << " pass " << p;
            // Each note's stop is the next call on its pitch; it lasts its tempo-scaled
            // ten seconds, rounded up to the next step.
            const NoteEvent* off = nullptr;
            for (const auto& e : fake.synth.notes)
                if (e.velocity == 0 && e.pitch == on[p].pitch && e.time > on[p].time) {
                    off = &e;
                    break;
                }
            ASSERT_NE(off, nullptr) << "mode " << c.mode << " pass " << p;
            const double length = 10.0 * std::pow(c.tempoFactor, p);
            EXPECT_GT(off->time - on[p].time, length - 1e-9) << "mode " << c.mode << " pass " << p;
            EXPECT_LE(off->time - on[p].time, length + kStep + 1e-9) << "mode " << c.mode << " pass " << p;
        }
    }
}

TEST_F(MusicTest, PauseSilencesTheChannelAndTheSameNoteRunsOnAfterwards) {
    std::unique_ptr<Music> m(makeSound(GatePassedSound));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(step(*m), UpdateKeep);
    const size_t callsBefore = fake.synth.notes.size();
    ASSERT_EQ(callsBefore, 2u);  // the rest stopped, 66 started

    EXPECT_EQ(step(*m, 0.0), UpdateKeep);
    EXPECT_EQ(step(*m, 0.0), UpdateKeep);
    ASSERT_EQ(fake.synth.resets.size(), 2u);
    EXPECT_EQ(fake.synth.resets[0], 1);
    EXPECT_EQ(fake.synth.notes.size(), callsBefore);

    // Play goes on with the cut note's pair: no new attack, and the pair still ends
    // after its 26 steps of play time, counted across the pause.
    int played = 10;
    while (fake.synth.notes.size() == callsBefore) {
        ASSERT_EQ(step(*m), UpdateKeep);
        ++played;
    }
    EXPECT_EQ(played, 27);
    EXPECT_EQ(fake.synth.notes[callsBefore].pitch, 66);
    EXPECT_EQ(fake.synth.notes[callsBefore].velocity, 0);
}

// Which setting governs which kind of sound; timing is the same either way.
struct SettingCase {
    int isEffect, music, sound;
    bool heard;
};

TEST_F(MusicTest, ASilencedSoundStillTakesItsFullTime) {
    const int tune[] = {0, 0, 66, 12, 66, 0, 70, 12, 70, 0, 73, 12, 73, 0, 78, 12, 78, 0};
    const SettingCase kCases[] = {
        {1, 1, 1, true}, {1, 1, 0, false}, {1, 0, 1, true}, {0, 1, 1, true}, {0, 0, 1, false}, {0, 1, 0, true},
    };
    for (const auto& c : kCases) {
        settings.music = c.music;
        settings.sound = c.sound;
        fake.synth.notes.clear();
        steps = 0;
        Music m(tune, int(std::size(tune)), 0, 0, 91, c.isEffect);
        const int r = runToEnd(m);
        const std::string what = "effect " + std::to_string(c.isEffect) + " music " + std::to_string(c.music) +
                                 " sound " + std::to_string(c.sound);
        EXPECT_EQ(steps, 109) << what;
        // Level music retires even after a single pass, so the ship's hold on it stays good.
        EXPECT_EQ(r, c.isEffect != 0 ? UpdateDestroy : UpdateRetire) << what;
        EXPECT_EQ(noteOns().size(), c.heard ? 8u : 0u) << what;
    }
}

TEST_F(MusicTest, EachSoundTakesTheVolumeOfItsKindAndFollowsItsChanges) {
    settings.musicVolume = 40;
    settings.effectsVolume = 70;
    std::unique_ptr<Music> effect(makeSound(GatePassedSound));
    const int tune[] = {0, 0, 60, 600};
    std::unique_ptr<Music> music(new Music(tune, 4, 0, 0, 74, 0));
    using Volumes = std::vector<std::pair<NoteChannel, int>>;
    // Set as the channel is made, before any note.
    EXPECT_EQ(fake.synth.volumes, (Volumes{{1, 70}, {2, 40}}));
    EXPECT_TRUE(fake.synth.notes.empty());

    for (int i = 0; i < 5; ++i) {
        step(*effect);
        step(*music);
    }
    EXPECT_EQ(fake.synth.volumes.size(), 2u);
    settings.effectsVolume = 20;
    step(*effect);
    step(*music);
    settings.musicVolume = 100;
    step(*effect);
    step(*music);
    EXPECT_EQ(fake.synth.volumes, (Volumes{{1, 70}, {2, 40}, {1, 20}, {2, 100}}));
}

TEST_F(MusicTest, AtNoVolumeASoundStrikesNoNoteButTakesItsFullTime) {
    const int tune[] = {0, 0, 66, 12, 66, 0, 70, 12, 70, 0, 73, 12, 73, 0, 78, 12, 78, 0};
    struct VolumeCase {
        int isEffect, musicVolume, effectsVolume;
        bool heard;
    };
    const VolumeCase kCases[] = {
        {1, 100, 0, false}, {1, 0, 1, true}, {0, 0, 100, false}, {0, 1, 0, true},
    };
    for (const auto& c : kCases) {
        settings.musicVolume = c.musicVolume;
        settings.effectsVolume = c.effectsVolume;
        fake.synth.notes.clear();
        steps = 0;
        Music m(tune, int(std::size(tune)), 0, 0, 91, c.isEffect);
        runToEnd(m);
        EXPECT_EQ(steps, 109) << c.isEffect << " " << c.musicVolume << " " << c.effectsVolume;
        EXPECT_EQ(noteOns().size(), c.heard ? 8u : 0u) << c.isEffect << " " << c.musicVolume << " " << c.effectsVolume;
    }
}

struct EndingCase {
    int mode, loopParam, isEffect;
    int passes;
    int result;
};

TEST_F(MusicTest, EachModeEndsAfterItsPassesByDestroyingOrRetiring) {
    const int notes[] = {0, 6, 50, 6};
    const EndingCase kCases[] = {
        {0, 0, 1, 1, UpdateDestroy},  {0, 5, 1, 1, UpdateDestroy}, {1, 0, 1, 1, UpdateRetire},
        {1, 2, 1, 3, UpdateRetire},   {2, 9, 1, 1, UpdateRetire},  {7, 0, 1, 1, UpdateRetire},
        {-1, 0, 1, 1, UpdateRetire},  {0, 0, 0, 1, UpdateRetire},  {3, 0, 1, 1, UpdateRetire},
        {3, 65536 * 4, 1, 1, UpdateRetire},
    };
    for (const auto& c : kCases) {
        fake.synth.notes.clear();
        Music m(notes, 4, c.mode, c.loopParam, 1, c.isEffect);
        EXPECT_EQ(runToEnd(m), c.result) << "mode " << c.mode << " loop " << c.loopParam;
        EXPECT_EQ(m.passesPlayed(), c.passes) << "mode " << c.mode << " loop " << c.loopParam;
        const auto on = noteOns();
        ASSERT_EQ(on.size(), size_t(c.passes)) << "mode " << c.mode;
        // Without passes to a step there is no transposition.
        for (const auto& e : on) EXPECT_EQ(e.pitch, 50) << "mode " << c.mode;
    }
}

TEST_F(MusicTest, AHitRemovesTheSoundAtItsNextUpdateAndTheChannelIsFreed) {
    auto* beep = makeSound(HomingBeep);
    EXPECT_EQ(fake.synth.instrumentOf[1], 1);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(step(*beep), UpdateKeep);
    beep->hit();
    EXPECT_TRUE(beep->isStopped());
    EXPECT_EQ(step(*beep), UpdateDestroy);
    EXPECT_TRUE(fake.synth.disposed.empty());
    delete beep;
    ASSERT_EQ(fake.synth.resets.size(), 1u);
    EXPECT_EQ(fake.synth.disposed, std::vector<NoteChannel>{1});
    EXPECT_TRUE(fake.synth.live.empty());
}

// A machine without sound runs the World exactly as one with it: every sound takes its
// whole time, silent, and leaves the way it would have, so a flight recorded on one
// replays exactly on the other.
TEST_F(MusicTest, WithoutANoteAllocatorItSaysSoAndTakesItsFullTimeInSilence) {
    const int tune[] = {0, 0, 66, 12, 66, 0, 70, 12, 70, 0, 73, 12, 73, 0, 78, 12, 78, 0};
    struct SilentCase {
        int isEffect;
        int result;
    };
    // Level music retires, so the ship's hold on it stays good.
    const SilentCase kCases[] = {{1, UpdateDestroy}, {0, UpdateRetire}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.isEffect);
        fake.soundAvailable = false;
        testing::internal::CaptureStdout();
        Music silent(tune, int(std::size(tune)), 0, 0, 91, c.isEffect);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open note component\n");
        EXPECT_FALSE(silent.hasChannel());
        EXPECT_EQ(step(silent, 0.0), UpdateKeep);
        steps = 0;
        EXPECT_EQ(runToEnd(silent), c.result);
        const int silentSteps = steps;

        fake.soundAvailable = true;
        Music heard(tune, int(std::size(tune)), 0, 0, 91, c.isEffect);
        steps = 0;
        EXPECT_EQ(runToEnd(heard), c.result);
        EXPECT_EQ(silentSteps, 109);
        EXPECT_EQ(steps, silentSteps);
    }
    // Only the sound that could be heard reached the synthesiser.
    EXPECT_EQ(noteOns().size(), 16u);
}

TEST_F(MusicTest, WithoutAChannelItTakesItsFullTimeSilently) {
    fake.synth.failChannels = true;
    testing::internal::CaptureStdout();
    std::unique_ptr<Music> m(makeSound(MineExplodedSound));
    std::unique_ptr<Music> beep(makeSound(HomingBeep));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(m->hasChannel());
    EXPECT_EQ(runToEnd(*m), UpdateDestroy);
    const int silentSteps = steps;
    // As long as the same explosion heard: its 1/60 s rest and two seconds of its note.
    fake.synth.failChannels = false;
    std::unique_ptr<Music> heard(makeSound(MineExplodedSound));
    steps = 0;
    EXPECT_EQ(runToEnd(*heard), UpdateDestroy);
    EXPECT_EQ(silentSteps, steps);
    EXPECT_GT(steps, 2 * 128);
    heard.reset();
    fake.synth.notes.clear();
    fake.synth.resets.clear();
    fake.synth.disposed.clear();
    // A repeating beep goes on until its holder stops it.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(step(*beep), UpdateKeep);
    beep->hit();
    EXPECT_EQ(step(*beep), UpdateDestroy);
    EXPECT_TRUE(fake.synth.notes.empty());
    EXPECT_TRUE(fake.synth.resets.empty());
    m.reset();
    beep.reset();
    EXPECT_TRUE(fake.synth.disposed.empty());
}

TEST(SoundCues, EveryCueHasItsOwnNotesModeLoopAndInstrument) {
    struct CueCase {
        const SoundCue* cue;
        const char* name;
        std::vector<int> notes;
        int mode, loopParam, instrument, isEffect;
    };
    const CueCase kCues[] = {
        {&GateLockedSound, "GateLockedSound", {0, 1, 60, 30}, 0, 0, 250, 1},
        {&GatePassedSound, "GatePassedSound",
         {0, 0, 66, 12, 66, 0, 70, 12, 70, 0, 73, 12, 73, 0, 78, 12, 78, 0}, 0, 0, 91, 1},
        {&GateKeyTouchedSound, "GateKeyTouchedSound", {0, 1, 60, 120}, 0, 0, 101, 1},
        {&MineExplodedSound, "MineExplodedSound", {0, 1, 70, 120}, 0, 0, 512, 1},
        {&MineDroppedSound, "MineDroppedSound", {0, 0, 60, 60}, 0, 0, 511, 1},
        {&ShotFiredSound, "ShotFiredSound", {0, 0, 36, 30}, 0, 0, 117, 1},
        {&ShipLostTune, "ShipLostTune",
         {0, 15, 64, 15, 64, 0, 0, 15, 64, 15, 64, 0, 63, 15, 63, 0, 0, 15, 63, 15, 63, 0,
          62, 15, 62, 0, 0, 15, 62, 15, 62, 0, 61, 90, 61, 0, 0, 0},
         0, 0, 87, 1},
        {&ShipLostRumble, "ShipLostRumble", {0, 0, 55, 300}, 0, 0, 638, 1},
        {&HomingBeep, "HomingBeep", {0, 15, 40, 15, 0, 15, 41, 15}, 1, 10000, 1, 1},
        {&HomingMineExplodedSound, "HomingMineExplodedSound", {0, 1, 65, 120}, 0, 0, 512, 1},
        {&TurretShotSound, "TurretShotSound", {0, 0, 38, 30}, 0, 0, 117, 1},
        {&TurretLaunchSound, "TurretLaunchSound", {0, 0, 60, 58}, 0, 0, 511, 1},
    };
    for (const auto& c : kCues) {
        SCOPED_TRACE(c.name);
        const SoundCue& cue = *c.cue;
        EXPECT_STREQ(cue.name, c.name);
        ASSERT_NE(cue.notes, nullptr);
        EXPECT_EQ(cue.noteCount, int(c.notes.size()));
        for (size_t i = 0; i < c.notes.size() && int(i) < cue.noteCount; ++i) {
            EXPECT_EQ(cue.notes[i], c.notes[i]) << "value " << i << " of the notes";
        }
        EXPECT_EQ(cue.mode, c.mode);
        EXPECT_EQ(cue.loopParam, c.loopParam);
        EXPECT_EQ(cue.instrument, c.instrument);
        EXPECT_EQ(cue.isEffect, c.isEffect);
    }
}

TEST_F(MusicTest, EveryCueIsAPassiveEffectThatOpensWithARest) {
    const SoundCue* kCues[] = {&GateLockedSound, &GatePassedSound,  &GateKeyTouchedSound,     &MineExplodedSound,
                               &MineDroppedSound, &ShotFiredSound,   &ShipLostTune,            &ShipLostRumble,
                               &HomingBeep,       &HomingMineExplodedSound, &TurretShotSound, &TurretLaunchSound};
    NoteChannel channel = 1;
    for (const SoundCue* cue : kCues) {
        EXPECT_EQ(cue->isEffect, 1) << cue->name;
        EXPECT_EQ(cue->noteCount % 2, 0) << cue->name;
        EXPECT_EQ(cue->notes[0], 0) << cue->name;
        std::unique_ptr<Music> m(makeSound(*cue));
        EXPECT_EQ(m->category, CategoryPassive) << cue->name;
        EXPECT_EQ(m->collidesWith, 0) << cue->name;
        EXPECT_EQ(fake.synth.instrumentOf[channel], cue->instrument) << cue->name;
        EXPECT_EQ(m->cue(), cue) << cue->name;
        ++channel;
    }
    // A level's music is made from the level's own notes, not from a cue.
    const int tune[] = {0, 1, 60, 1};
    EXPECT_EQ(Music(tune, 4, 0, 0, 1, 0).cue(), nullptr);
}

}  // namespace
