#include "core/flight_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/game_flow.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "persist/level_identity.h"
#include "shell/event_handlers.h"
#include "tests/support/flights.h"
#include "world/random_numbers.h"
#include "world/world.h"

namespace {

class FlightRecorderTest : public FlightTest {
protected:
    void tick(uint64_t micros = kDisplayTick) {
        hands.micros += micros;
        frameStep(*game);
    }
    const Recording& recording() const { return game->recorder->current(); }

    const ContentRect bounds{0, 0, 700, 900};
};

TEST_F(FlightRecorderTest, TheLevelStartGivesTheRecordingItsLevelFileSeedClockTimingScoreAndShips) {
    GameContext& c = *game;
    c.level = 2;
    c.score = 4321;
    c.lives = 1;
    settings.classicTiming = 1;
    hands.micros = 77000000;
    c.lastTick = 76990000;
    startLevel(c);
    ASSERT_TRUE(c.recorder->isRecording());
    const Recording& r = recording();
    EXPECT_EQ(r.level, 2);
    uint64_t hash = 0;
    ASSERT_TRUE(hashLevelFile(c.levelSet->resourcePath(2), hash));
    EXPECT_EQ(r.levelHash, hash);
    EXPECT_EQ(r.seed, c.levelSeed);
    EXPECT_EQ(r.startClock, 76990000u);
    EXPECT_EQ(r.classicTiming, 1);
    EXPECT_EQ(r.startScore, 4321);
    EXPECT_EQ(r.startLives, 1);
    EXPECT_EQ(r.outcome, FlightOutcome::Unfinished);
    EXPECT_TRUE(r.ticks.empty());
}

TEST_F(FlightRecorderTest, EveryLevelStartSeedsTheGamesNumbersAfreshOrWithTheSeedAskedFor) {
    GameContext& c = *game;
    c.level = 1;
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 3; ++i) {
        hands.micros += 1234567;
        startLevel(c);
        seeds.push_back(c.levelSeed);
        // The level was built from that seed: the game's numbers go on from it.
        EXPECT_EQ(recording().seed, c.levelSeed);
    }
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_NE(seeds[1], seeds[2]);

    // A seed asked for is taken once: the same numbers build the same level.
    c.nextLevelSeed = 99;
    startLevel(c);
    EXPECT_EQ(c.levelSeed, 99u);
    EXPECT_FALSE(c.nextLevelSeed.has_value());
    const int32_t afterFirst = gameRandom().next();
    c.nextLevelSeed = 99;
    startLevel(c);
    EXPECT_EQ(gameRandom().next(), afterFirst);
    hands.micros += 1;
    startLevel(c);
    EXPECT_NE(c.levelSeed, 99u);
}

TEST_F(FlightRecorderTest, EachTickHoldsItsClockReadingItsKeysAndWhatArrivedBeforeIt) {
    GameContext& c = *game;
    c.level = 1;
    startLevel(c);
    const uint64_t start = c.lastTick;

    struct TickCase {
        uint64_t micros;
        std::vector<Key> held;
        uint8_t keys;
    };
    const TickCase kTicks[] = {
        {16667, {}, 0},
        {16666, {Key::W}, kRecordedKeyW},
        {33333, {Key::A, Key::D, Key::Space}, kRecordedKeyA | kRecordedKeyD | kRecordedKeySpace},
        // Shift and Control are no flight keys.
        {1, {Key::S, Key::Shift, Key::Control}, kRecordedKeyS},
    };
    uint64_t clock = hands.micros;
    for (const auto& k : kTicks) {
        hands.held = std::set<Key>(k.held.begin(), k.held.end());
        clock += k.micros;
        tick(k.micros);
    }
    const Recording& r = recording();
    ASSERT_EQ(r.ticks.size(), 4u);
    EXPECT_EQ(r.startClock, start);
    uint64_t reading = start;
    for (size_t i = 0; i < r.ticks.size(); ++i) {
        reading += kTicks[i].micros;
        EXPECT_EQ(r.ticks[i].clock, reading) << i;
        EXPECT_EQ(r.ticks[i].keys, kTicks[i].keys) << i;
    }
    EXPECT_EQ(r.ticks.back().clock, clock);

    // A shot between ticks 4 and 5 belongs to tick 5, with the turns the tick applied
    // after it; the mouse's motions come as one turn for each axis.
    hands.held.clear();
    handleMouseDown(c, MouseButton::Primary, false, 450, 350, 0, 0, bounds);
    skipNextMotion = 0;
    handleMouseMotion(c, 12, -6, bounds);
    handleMouseMotion(c, 6, 0, bounds);
    tick();
    const RecordedTick& fifth = recording().ticks.back();
    ASSERT_EQ(fifth.events.size(), 3u);
    EXPECT_EQ(fifth.events[0].kind, RecordedEventKind::Fire);
    EXPECT_EQ(fifth.events[1].kind, RecordedEventKind::Turn);
    EXPECT_EQ(fifth.events[1].axis, 0);
    EXPECT_EQ(fifth.events[1].angle, -6.0f / 6.0f);
    EXPECT_EQ(fifth.events[2].kind, RecordedEventKind::Turn);
    EXPECT_EQ(fifth.events[2].axis, 1);
    EXPECT_EQ(fifth.events[2].angle, 18.0f / 6.0f);
    // The check is where the tick left the game.
    EXPECT_EQ(fifth.check, flightCheck(c));
    tick();
    EXPECT_TRUE(recording().ticks.back().events.empty());
}

TEST_F(FlightRecorderTest, TheFlightEndsWithItsOutcomeAtTheTickThatEndedIt) {
    GameContext& c = *game;
    c.level = 1;
    startLevel(c);
    for (int i = 0; i < 200; ++i) tick();
    handleCommand(&c, kCommandEndGame, bounds);
    // The level clock stops at the moment of destruction.
    const double atLoss = c.ship->levelTime();
    size_t ticks = 200;
    while (c.state == Playing) {
        tick();
        ++ticks;
    }
    EXPECT_FALSE(c.recorder->isRecording());
    const Recording flight = lastRun();
    EXPECT_EQ(flight.outcome, FlightOutcome::Lost);
    EXPECT_EQ(flight.ticks.size(), ticks);
    EXPECT_EQ(bitsOfDouble(flight.levelTime), bitsOfDouble(atLoss));
    // 200 ticks of 1/60 s, less the two seconds the level clock starts with.
    EXPECT_GT(flight.levelTime, 1.3);
    EXPECT_LT(flight.levelTime, 1.34);
    EXPECT_EQ(flight.points, 0);
    // Nothing after the end is recorded: the next level start begins afresh.
    tick();
    EXPECT_EQ(lastRun().ticks.size(), ticks);
}

TEST_F(FlightRecorderTest, NothingIsRecordedBetweenFlights) {
    GameContext& c = *game;
    // The main menu: the radar keys and the timer do nothing to a recording.
    for (int i = 0; i < 10; ++i) tick();
    handleKey(c, GameKey::Up, bounds);
    handleWheel(c, 1);
    handleCommand(&c, kCommandTimer, bounds);
    handleCommand(&c, kCommandTimer, bounds);
    tick();
    EXPECT_FALSE(c.recorder->isRecording());
    EXPECT_TRUE(recording().ticks.empty());
    // Nor between a lost ship and the click that flies the level again.
    c.level = 1;
    startLevel(c);
    tick();
    c.ship->hit();
    while (c.state == Playing) tick();
    EXPECT_FALSE(c.recorder->isRecording());
    const size_t ticks = lastRun().ticks.size();
    handleKey(c, GameKey::R, bounds);
    tick();
    EXPECT_EQ(lastRun().ticks.size(), ticks);
    EXPECT_TRUE(lastRun().ticks.back().events.empty());
}

TEST(FlightCheck, EveryNumberItCoversChangesIt) {
    GameContext c;
    c.world = std::make_unique<World>();
    auto* ship = new YourShip();
    c.world->add(ship);
    c.ship = ship;
    const uint16_t base = flightCheck(c);
    EXPECT_EQ(flightCheck(c), base);
    struct ChangeCase {
        const char* what;
        void (*change)(GameContext&);
    };
    const ChangeCase kCases[] = {
        {"position", [](GameContext& g) { g.ship->setPosition(Vec3(0, 0, 0.001f)); }},
        {"orientation", [](GameContext& g) { g.ship->turn(AxisAngle{0.01f, 0, 1, 0}); }},
        {"clock", [](GameContext& g) { g.ship->update(1.0 / 128); }},
        {"energy", [](GameContext& g) { g.ship->fire(); }},
        {"mines", [](GameContext& g) { g.ship->dropMine(); }},
        {"score", [](GameContext& g) { g.score += 1; }},
        {"lives", [](GameContext& g) { g.lives -= 1; }},
        {"state", [](GameContext& g) { g.state = Paused; }},
        {"objects", [](GameContext& g) { g.world->add(new YourShip()); }},
    };
    for (const auto& k : kCases) {
        GameContext g;
        g.world = std::make_unique<World>();
        auto* s = new YourShip();
        g.world->add(s);
        g.ship = s;
        // A full store of energy, so a shot takes some.
        g.ship->update(0.0);
        const uint16_t before = flightCheck(g);
        k.change(g);
        EXPECT_NE(flightCheck(g), before) << k.what;
    }
    // Without a ship the ship's numbers count as zeros.
    c.ship = nullptr;
    EXPECT_NE(flightCheck(c), base);
}

}  // namespace
