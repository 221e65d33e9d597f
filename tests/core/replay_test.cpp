/*
 * Tests that a recorded flight replays tick for tick. Flights are flown by the autopilot, or by
 * hand through the shell's mouse, key, wheel and command handlers, and the game state after every
 * tick is kept. replayRecording then rebuilds each flight headless, and its TickState at every
 * tick must equal the one flown. Other tests check refusal when a level file has been edited or is
 * missing, that a changed bit is reported at its exact tick, and that a differing outcome is
 * reported at the last tick. The rest check that a replay leaves the live game's globals alone and
 * that a replay's track holds evenly spaced points and ordered goal times.
 */
#include "core/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/game_flow.h"
#include "level/level_set.h"
#include "objects/ghost.h"
#include "render/hud.h"
#include "shell/event_handlers.h"
#include "tests/support/flights.h"
#include "world/random_numbers.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// Replays the flight headless; the game after every tick goes to states.
ReplayReport replay(const Recording& flight, std::vector<TickState>& states, FlightTrack* track = nullptr) {
    // The tick index passed to the callback is ignored; states gets one entry per replayed tick,
    // in order.
    return replayRecording(flight, track, [&](size_t, const GameContext& c) { states.push_back(tickState(c)); });
}

void expectSameTicks(const std::vector<TickState>& flown, const std::vector<TickState>& replayed) {
    // Checking the sizes first makes the indexing below stay in range; the first mismatch stops
    // the loop and reports the tick counted from 1.
    ASSERT_EQ(replayed.size(), flown.size());
    for (size_t i = 0; i < flown.size(); ++i) {
        ASSERT_TRUE(replayed[i] == flown[i]) << "tick " << i + 1 << " of " << flown.size();
    }
}

using ReplayTest = FlightTest;

TEST_F(ReplayTest, AnAutopilotFlightReplaysBitForBitAtEveryTick) {
    struct LevelCase {
        int32_t level;
        int32_t classicTiming;
        uint64_t tick;
    };
    // A gate course, the mines to shoot, a turret's homing mines; at the display's rate
    // and on the classic timer.
    const LevelCase kCases[] = {{1, 0, kDisplayTick}, {3, 0, kDisplayTick}, {5, 0, 6944}, {9, 1, 33333}};
    for (const auto& k : kCases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        // The global timing setting is changed before flying, so the recording must carry it; the
        // test expects flight.classicTiming to equal it.
        settings.classicTiming = k.classicTiming;
        std::vector<TickState> flown;
        const Recording flight = fly(k.level, &flown, k.tick);
        ASSERT_EQ(flight.outcome, FlightOutcome::Finished);
        EXPECT_EQ(flight.level, k.level);
        EXPECT_EQ(flight.classicTiming, k.classicTiming);
        ASSERT_EQ(flight.ticks.size(), flown.size());
        keepForReplayCheck(flight, "autopilot_level" + std::to_string(k.level));

        std::vector<TickState> replayed;
        const ReplayReport report = replay(flight, replayed);
        EXPECT_EQ(report.status, ReplayStatus::Proven) << report.message;
        expectSameTicks(flown, replayed);
        EXPECT_EQ(report.outcome, FlightOutcome::Finished);
        // Comparing the bits requires the times to be exactly equal, not just close.
        EXPECT_EQ(bitsOfDouble(report.levelTime), bitsOfDouble(flight.levelTime));
        EXPECT_EQ(report.points, flight.points);
        // For example, a level 9 flight must score more than 9000 points.
        EXPECT_GT(flight.points, k.level * 1000);
        EXPECT_EQ(report.ticksReplayed, flight.ticks.size());
    }
}

// Shots, mines, a pause, the radar keys and the frame tick stopped and started, then End
// Game: every input the player has, through the functions the shell calls.
TEST_F(ReplayTest, ALostShipWithShotsMinesAndAPauseReplaysExactly) {
    GameContext& c = *game;
    c.level = 3;
    startLevel(c);
    ASSERT_EQ(c.state, Playing);
    const ContentRect bounds{0, 0, 700, 900};
    std::vector<TickState> flown;
    auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves forward before each frameStep, so every tick sees one display tick
            // of elapsed time; the state after it is kept for comparison.
            hands.micros += kDisplayTick;
            frameStep(c);
            flown.push_back(tickState(c));
        }
    };
    hands.held = {Key::W};
    tick(40);
    handleMouseDown(c, MouseButton::Primary, false, 450, 350, 0, 0, bounds);
    handleMouseMotion(c, 30, -12, bounds);
    handleMouseMotion(c, 6, 0, bounds);
    tick(3);
    handleMouseDown(c, MouseButton::Secondary, false, 450, 350, 0, 0, bounds);
    handleMouseDown(c, MouseButton::Primary, true, 450, 350, 0, 0, bounds);
    hands.held = {Key::D, Key::Space};
    tick(20);
    // The first Escape pauses and the second, after the radar keys, resumes; the 30 ticks between
    // them run while the game is paused.
    handleKey(c, GameKey::Escape, bounds);
    tick(30);
    handleKey(c, GameKey::Up, bounds);
    handleKey(c, GameKey::R, bounds);
    handleKey(c, GameKey::Escape, bounds);
    handleWheel(c, 1);
    hands.held = {Key::A, Key::S};
    tick(10);
    handleCommand(&c, kCommandTimer, bounds);
    // The 2.5 s that pass between the two timer commands are expected to be recorded as a clock
    // restart.
    hands.micros += 2500000;
    handleCommand(&c, kCommandTimer, bounds);
    handleMouseMotion(c, -18, 24, bounds);
    tick(10);
    handleCommand(&c, kCommandEndGame, bounds);
    while (c.state == Playing) tick(1);
    // End Game spends the last ship: the game is over.
    ASSERT_EQ(c.state, ShowingScreen);

    const Recording flight = lastRun();
    ASSERT_EQ(flight.outcome, FlightOutcome::Lost);
    ASSERT_EQ(flight.ticks.size(), flown.size());
    // Every kind of input reached the recording.
    std::vector<int> kinds(12, 0);
    for (const RecordedTick& t : flight.ticks) {
        for (const RecordedEvent& e : t.events) ++kinds[size_t(e.kind)];
    }
    for (RecordedEventKind kind :
         {RecordedEventKind::Turn, RecordedEventKind::Fire, RecordedEventKind::DropMine, RecordedEventKind::Pause,
          RecordedEventKind::Resume, RecordedEventKind::EndGame, RecordedEventKind::RadarView,
          RecordedEventKind::RadarWider, RecordedEventKind::RadarNarrower, RecordedEventKind::ClockRestart}) {
        EXPECT_GT(kinds[size_t(kind)], 0) << "kind " << int(kind);
    }
    // Exactly two mine drops are expected from the mouse clicks above.
    EXPECT_EQ(kinds[size_t(RecordedEventKind::DropMine)], 2);
    keepForReplayCheck(flight, "lost_with_shots_mines_and_a_pause");

    std::vector<TickState> replayed;
    const ReplayReport report = replay(flight, replayed);
    EXPECT_EQ(report.status, ReplayStatus::Proven) << report.message;
    expectSameTicks(flown, replayed);
    EXPECT_EQ(report.outcome, FlightOutcome::Lost);
    EXPECT_EQ(bitsOfDouble(report.levelTime), bitsOfDouble(flight.levelTime));
}

TEST_F(ReplayTest, TheTimingChangedInFlightIsRecordedAndReplayed) {
    GameContext& c = *game;
    c.level = 2;
    std::vector<TickState> flown;
    int ticks = 0;
    startLevel(c);
    pilot::Pilot pilot(c, hands);
    while (c.state == Playing) {
        pilot.decide();
        // Every so often the player switches the timer over.
        if (++ticks % 90 == 0) settings.classicTiming = 1 - settings.classicTiming;
        hands.micros += settings.classicTiming != 0 ? 33333 : kDisplayTick;
        frameStep(c);
        flown.push_back(tickState(c));
    }
    const Recording flight = lastRun();
    size_t timings = 0;
    for (const RecordedTick& t : flight.ticks) {
        for (const RecordedEvent& e : t.events) timings += e.kind == RecordedEventKind::Timing ? 1 : 0;
    }
    EXPECT_EQ(timings, size_t(ticks / 90));
    // The setting after the flight is kept to show that the replay restores it.
    const int32_t timingAfter = settings.classicTiming;
    std::vector<TickState> replayed;
    EXPECT_EQ(replay(flight, replayed).status, ReplayStatus::Proven);
    expectSameTicks(flown, replayed);
    // The replay's timing was its own.
    EXPECT_EQ(settings.classicTiming, timingAfter);
}

class EditedLevelTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        // The three level files are copied into a folder of the test's own, so they can be edited
        // without touching the resources.
        levels = folder + "/levels";
        fs::create_directory(levels);
        for (const char* name : {"level0.txt", "level1.txt", "level2.txt"}) {
            fs::copy_file(resourceFolder() + "/" + name, levels + "/" + name);
        }
        dataDir = std::make_unique<ScopedEnv>("ZARVIK_DATA_DIR", levels.c_str());
    }
    void TearDown() override {
        // The variable is restored before the base fixture tears down.
        dataDir.reset();
        FlightTest::TearDown();
    }
    std::string levels;
    std::unique_ptr<ScopedEnv> dataDir;
};

TEST_F(EditedLevelTest, AReplayOfAnEditedOrMissingLevelFileIsRefused) {
    const Recording flight = fly(1);
    ASSERT_EQ(flight.outcome, FlightOutcome::Finished);
    EXPECT_EQ(replayRecording(flight).status, ReplayStatus::Proven);

    // One comment more in the level file.
    std::ofstream(levels + "/level1.txt", std::ios::app) << "# edited\n";
    // The edited file is caught before any tick is replayed.
    ReplayReport report = replayRecording(flight);
    EXPECT_EQ(report.status, ReplayStatus::Refused);
    EXPECT_EQ(report.message, "the file of level 1 has changed since the flight was recorded");
    EXPECT_EQ(report.ticksReplayed, 0u);

    fs::remove(levels + "/level1.txt");
    report = replayRecording(flight);
    EXPECT_EQ(report.status, ReplayStatus::Refused);
    EXPECT_EQ(report.message, "the file of level 1 cannot be read");
}

// Where tick index k's flag byte stands in the recording's bytes.
size_t tickOffset(const Recording& flight, size_t k) {
    // The encoding of the first k ticks is taken to be a prefix of the full encoding, so its
    // length is the offset at which tick k starts.
    Recording part = flight;
    part.ticks.resize(k);
    return encodeRecording(part).size();
}

TEST_F(ReplayTest, ABytesChangedInOneTickReportThatTick) {
    const Recording flight = fly(1);
    ASSERT_GT(flight.ticks.size(), 300u);
    const std::vector<uint8_t> bytes = encodeRecording(flight);
    struct ChangeCase {
        const char* what;
        size_t tick;  // counted from 0
        int offset;   // from the tick's flag byte
        uint8_t mask;
    };
    const ChangeCase kCases[] = {
        {"the brake held", 120, 0, kRecordedKeySpace},
        {"a roll held", 250, 0, kRecordedKeyD},
        {"the check", 200, 2, 0x10},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        // The changed key must not be one the tick held already.
        std::vector<uint8_t> changed = bytes;
        // XOR flips the one masked bit; the tick is counted from 0 here and reported from 1, so
        // tick 120 is reported as 121.
        const size_t at = tickOffset(flight, k.tick) + size_t(k.offset);
        changed[at] ^= k.mask;
        Recording spoilt;
        std::string error;
        // The changed bytes must still decode, so it is the replay, not the decoder, that has to
        // catch the change.
        ASSERT_TRUE(decodeRecording(changed, spoilt, error)) << error;
        const ReplayReport report = replayRecording(spoilt);
        EXPECT_EQ(report.status, ReplayStatus::Diverged);
        EXPECT_EQ(report.divergedTick, k.tick + 1);
        keepForReplayCheck(spoilt, "diverges_at_tick_" + std::to_string(k.tick + 1), true);
        EXPECT_EQ(report.message, "the flight goes otherwise than recorded at tick " + std::to_string(k.tick + 1) +
                                      " of " + std::to_string(flight.ticks.size()));
    }
}

TEST_F(ReplayTest, AnOutcomeOtherThanRecordedIsReportedAtTheLastTick) {
    Recording flight = fly(1);
    // Every tick still matches, so the mismatch in points can only be found at the end of the
    // flight.
    flight.points += 1;
    ReplayReport report = replayRecording(flight);
    EXPECT_EQ(report.status, ReplayStatus::Diverged);
    EXPECT_EQ(report.divergedTick, flight.ticks.size());
    EXPECT_EQ(report.message.rfind("the replay ends finished in ", 0), 0u) << report.message;

    flight.points -= 1;
    // nextafter toward 0 gives the closest smaller double, the smallest change a level time can
    // take, and it must still be caught.
    flight.levelTime = std::nextafter(flight.levelTime, 0.0);
    report = replayRecording(flight);
    EXPECT_EQ(report.status, ReplayStatus::Diverged);

    // A flight cut short replays to where it was cut, unfinished.
    Recording cut = fly(1);
    // A recording marked Unfinished, with no time or points, replays to its last kept tick and is
    // proven.
    cut.ticks.resize(cut.ticks.size() / 2);
    cut.outcome = FlightOutcome::Unfinished;
    cut.levelTime = 0.0;
    cut.points = 0;
    report = replayRecording(cut);
    EXPECT_EQ(report.status, ReplayStatus::Proven) << report.message;
    EXPECT_EQ(report.outcome, FlightOutcome::Unfinished);
}

TEST_F(ReplayTest, AReplayLeavesTheLiveGameAsItFoundIt) {
    const Recording flight = fly(3);
    GameContext& c = *game;
    // The live game between levels, with its own numbers and values.
    seedGameRandom(77);
    RandomGenerator expected(77);
    (void)expected.next();
    (void)gameRandom().next();
    // Each global is set away from its usual value, so that a reset during the replay would show.
    skipNextMotion = 1;
    lastShownSeconds = 42;
    lastShownScore = 4242;
    settings.classicTiming = 1;
    settings.music = 0;
    const int32_t level = c.level, score = c.score, lives = c.lives, state = c.state;
    Platform* live = &platform();

    std::vector<TickState> states;
    EXPECT_EQ(replay(flight, states).status, ReplayStatus::Proven);

    // The replay must run on a platform of its own and then restore the live one.
    EXPECT_EQ(&platform(), live);
    EXPECT_EQ(gameRandom().next(), expected.next());
    EXPECT_EQ(skipNextMotion, 1);
    EXPECT_EQ(lastShownSeconds, 42);
    EXPECT_EQ(lastShownScore, 4242);
    EXPECT_EQ(settings.classicTiming, 1);
    EXPECT_EQ(settings.music, 0);
    EXPECT_EQ(c.level, level);
    EXPECT_EQ(c.score, score);
    EXPECT_EQ(c.lives, lives);
    EXPECT_EQ(c.state, state);
    // No preferences were written for the replayed finish.
    EXPECT_EQ(readPreference("LastLevel"), 4);
}

TEST_F(ReplayTest, TheTrackOfAReplayHoldsTheShipAtEveryStepAndTheTimeOfEveryGoal) {
    const Recording flight = fly(1);
    FlightTrack track;
    std::vector<TickState> states;
    ASSERT_EQ(replay(flight, states, &track).status, ReplayStatus::Proven);
    // The level start, then one point for every step of 1/128 s.
    ASSERT_GT(track.points.size(), 2u);
    EXPECT_EQ(track.points[0].clock, 0.0);
    for (size_t i = 1; i < track.points.size(); ++i) {
        // The clock values must equal i / 128 exactly, so point 64 is at 0.5 s.
        ASSERT_EQ(track.points[i].clock, double(i) / 128.0) << i;
    }
    EXPECT_EQ(bitsOfDouble(track.levelTime), bitsOfDouble(flight.levelTime));
    // Level 1 is a course of gates; its last goal is done at the finish.
    ASSERT_FALSE(track.goalTimes.empty());
    // The last goal time must equal the recorded level time bit for bit.
    EXPECT_EQ(bitsOfDouble(track.goalTimes.back()), bitsOfDouble(flight.levelTime));
    // Goal times must strictly increase.
    for (size_t k = 1; k < track.goalTimes.size(); ++k) EXPECT_LT(track.goalTimes[k - 1], track.goalTimes[k]);
}

}  // namespace
