/*
 * Tests how a GateKey drives its WayGate. At construction the key silently sets the gate to its
 * rest state: locked when the last argument is 1, open when it is 0. Contact by a ship, mine or
 * shot flips the gate to the other state with a touched sound. Once the key's duration passes with
 * no contact, its update returns the gate to rest, and a locked chime sounds whenever the gate
 * becomes locked. Touching objects are Probes at set positions, and sounds are counted in the
 * spawn queues of both gate and key.
 */
#include "objects/gate_key.h"

#include <gtest/gtest.h>

#include "objects/way_gate.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "tests/support/sounds.h"

namespace {

// One step of 1/128 s.
constexpr double kStep = 1.0 / 128;

// The sounds made from the cue that the gate and its key have spawned.
int soundsOf(const WayGate& gate, const GateKey& key, const SoundCue& cue) {
    // Counts over both queues so the check holds whichever of the two objects queued the sound.
    return soundsOf(gate.spawnQueue, cue) + soundsOf(key.spawnQueue, cue);
}

TEST(GateKey, PutsItsGateIntoItsRestStateSilentlyWhenBuilt) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey locking(5, 0, 0, 0.5f, &gate, 2.0, 1);
    EXPECT_EQ(gate.isLocked(), 1);
    EXPECT_TRUE(locking.isCharged());
    GateKey opening(-5, 0, 0, 0.5f, &gate, 2.0, 0);
    EXPECT_EQ(gate.isLocked(), 0);
    // Silently: no sound at all.
    EXPECT_TRUE(fake.synth.instrumentOf.empty());
    // Ships 2, bullets 4, mines 8 and homing mines 16.
    EXPECT_EQ(locking.collidesWith, 30);
    EXPECT_DOUBLE_EQ(locking.radius(), 0.5);
}

TEST(GateKey, ATouchUnlocksTheGateUntilDurationSecondsAfterTheLastContact) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey key(5, 0, 0, 0.5f, &gate, 1.0, 1);
    gate.update(2.0);
    key.update(kStep);
    // At x = 5.5 the ship is 0.5 from the key's centre, inside the reach of 0.5 + 0.1.
    Probe ship(CategoryShip, Vec3(5.5f, 0, 0), 0.1);
    // The ship itself is not harmed: collide() reports NoHit.
    EXPECT_EQ(key.collide(ship), NoHit);
    EXPECT_EQ(soundsOf(gate, key, GateKeyTouchedSound), 1);
    EXPECT_EQ(gate.isLocked(), 0);
    EXPECT_FALSE(key.isCharged());

    // The ship leaves; after exactly the duration the key is not yet charged.
    ship.at = Vec3(20, 0, 0);
    // Four 0.25 s steps without contact add up to exactly the 1 s duration, and the gate still
    // stays open.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(key.collide(ship), NoHit);
        key.update(0.25);
        EXPECT_EQ(gate.isLocked(), 0) << i;
    }
    // One more step takes the time past the duration.
    key.update(kStep);
    EXPECT_EQ(gate.isLocked(), 1);
    EXPECT_TRUE(key.isCharged());
    EXPECT_EQ(soundsOf(gate, key, GateLockedSound), 1);
    // At rest the gate is already locked: no further chimes.
    for (int i = 0; i < 10; ++i) key.update(kStep);
    EXPECT_EQ(soundsOf(gate, key, GateLockedSound), 1);
    EXPECT_EQ(soundsOf(gate, key, GateKeyTouchedSound), 1);
}

TEST(GateKey, AShotLocksAnOpenGateAndFliesOnUnharmed) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey key(0, 5, 0, 0.5f, &gate, 3.0, 0);
    gate.update(2.0);
    // Offset 0.3 in both y and z, about 0.42 from the centre, inside the reach of 0.5 + 0.02.
    Probe shot(CategoryBullet, Vec3(0, 5.3f, 0.3f), 0.02);
    // This key's rest state is open, so the touch locks the gate, both chimes sound, and the shot
    // takes no hit.
    EXPECT_EQ(key.collide(shot), NoHit);
    EXPECT_EQ(gate.isLocked(), 1);
    EXPECT_EQ(soundsOf(gate, key, GateLockedSound), 1);
    EXPECT_EQ(soundsOf(gate, key, GateKeyTouchedSound), 1);
    EXPECT_EQ(shot.hits, 0);
}

TEST(GateKey, TouchingARechargingKeyOnlyRestartsItsTimer) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey key(0, 0, 0, 0.5f, &gate, 1.0, 1);
    // A mine counts as a touch just as a ship does.
    Probe mine(CategoryMine, Vec3(0, 0, 0.4f), 0.05);
    key.collide(mine);
    key.update(0.75);
    // A second contact while the key is still recharging plays no new sound and only restarts the
    // 1 s timer.
    key.collide(mine);
    EXPECT_EQ(soundsOf(gate, key, GateKeyTouchedSound), 1);
    EXPECT_EQ(gate.isLocked(), 0);
    mine.at = Vec3(0, 0, 9);
    // Counted from the second touch, not the first.
    key.update(0.75);
    EXPECT_EQ(gate.isLocked(), 0);
    // 0.75 + 0.5 = 1.25 s since the second touch passes the duration; counted from the first
    // touch, the gate would already have locked at the previous step.
    key.update(0.5);
    EXPECT_EQ(gate.isLocked(), 1);
}

TEST(GateKey, ContactNeedsLessThanTheSumOfTheRadii) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey key(0, 0, 0, 0.5f, &gate, 1.0, 1);
    // At 1.0 the distance equals exactly 0.5 + 0.5, which is not contact; at 0.99 it is.
    Probe exactly(CategoryShip, Vec3(1.0f, 0, 0), 0.5);
    key.collide(exactly);
    EXPECT_TRUE(key.isCharged());
    EXPECT_EQ(gate.isLocked(), 1);
    Probe inside(CategoryShip, Vec3(0.99f, 0, 0), 0.5);
    key.collide(inside);
    EXPECT_FALSE(key.isCharged());
    EXPECT_EQ(gate.isLocked(), 0);
}

TEST(GateKey, TwoChargedKeysEachPutTheGateIntoTheirOwnRestState) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    GateKey locking(5, 0, 0, 0.5f, &gate, 1.0, 1);
    GateKey opening(-5, 0, 0, 0.5f, &gate, 1.0, 0);
    // Each key's update reapplies its own rest state, so the gate follows whichever key updated
    // last.
    for (int i = 0; i < 3; ++i) {
        locking.update(kStep);
        EXPECT_EQ(gate.isLocked(), 1);
        opening.update(kStep);
        EXPECT_EQ(gate.isLocked(), 0);
    }
}

TEST(GateKey, WithNoDurationItFlipsTheGateAtEveryStepOfAContact) {
    FakePlatform fake;
    WayGate gate(0, 0, 0, 0, 0, 0, 1.0, 8);
    // A zero duration with an open rest state.
    GateKey key(0, 0, 0, 0.5f, &gate, 0.0, 0);
    gate.update(2.0);
    Probe ship(CategoryShip, Vec3(0.2f, 0, 0), 0.1);
    constexpr int kSteps = 5;
    for (int i = 0; i < kSteps; ++i) {
        // Every contact locks the gate and every following update reopens it, so each step adds
        // one touched sound and one locked sound.
        key.collide(ship);
        EXPECT_EQ(gate.isLocked(), 1);
        key.update(kStep);
        EXPECT_EQ(gate.isLocked(), 0);
    }
    EXPECT_EQ(soundsOf(gate, key, GateKeyTouchedSound), kSteps);
    EXPECT_EQ(soundsOf(gate, key, GateLockedSound), kSteps);
}

}  // namespace
