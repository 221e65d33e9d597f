// Flights of the autopilot through the game itself, without a window: a live game record
// with its recorder and time trial, in a data folder of its own, flown tick by tick
// through the frame step; and the state of the game after every tick, bit for bit, to
// hold a flight against its replay.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/flight_recorder.h"
#include "core/game_context.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "core/time_trial.h"
#include "objects/stars.h"
#include "objects/your_ship.h"
#include "persist/level_identity.h"
#include "persist/preferences.h"
#include "persist/recording.h"
#include "tests/support/scoped_env.h"
#include "tools/pilot.h"

// The game after one tick, every number as its bits.
struct TickState {
    int32_t hasShip = 0;
    uint32_t position[3] = {};
    uint32_t orientation[4] = {};
    uint64_t clock = 0;
    uint64_t levelTime = 0;
    int32_t score = 0;
    int32_t lives = 0;
    int32_t state = 0;
    int32_t level = 0;
    // Every object of the World in list order with where it is, and every starfield's
    // points: what the random numbers and the order of the lists make.
    uint64_t world = 0;
    uint64_t objectCount = 0;

    bool operator==(const TickState& o) const { return memcmp(this, &o, sizeof o) == 0; }
};

inline uint32_t bitsOfFloat(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

inline uint64_t bitsOfDouble(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

inline TickState tickState(const GameContext& c) {
    // No padding lies between the fields, so comparing the bytes compares the numbers.
    static_assert(sizeof(TickState) == 80);
    TickState s;
    if (c.ship != nullptr) {
        s.hasShip = 1;
        const Vec3 p = c.ship->position();
        s.position[0] = bitsOfFloat(p.x);
        s.position[1] = bitsOfFloat(p.y);
        s.position[2] = bitsOfFloat(p.z);
        const AxisAngle o = c.ship->currentOrientation();
        s.orientation[0] = bitsOfFloat(o.angle);
        s.orientation[1] = bitsOfFloat(o.x);
        s.orientation[2] = bitsOfFloat(o.y);
        s.orientation[3] = bitsOfFloat(o.z);
        s.clock = bitsOfDouble(c.ship->clockSeconds());
        s.levelTime = bitsOfDouble(c.ship->levelTime());
    }
    s.score = c.score;
    s.lives = c.lives;
    s.state = c.state;
    s.level = c.level;
    // The page after a finish shows the level's records, which a replay keeps none of:
    // the World is compared while the level is flown.
    if (c.world != nullptr && (c.state == Playing || c.state == Paused)) {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](const void* bytes, size_t size) { h = levelFileHash(bytes, size) ^ (h * 1099511628211ull); };
        for (const ObjectView& list : {c.world->activeObjects(), c.world->passive()}) {
            for (Object* o : list) {
                // A ghost is no part of the flight it flies beside.
                if (o->category == CategoryGhost) continue;
                const Vec3 p = o->position();
                mix(&o->category, sizeof o->category);
                mix(&p, sizeof p);
                if (auto* stars = dynamic_cast<Stars*>(o)) {
                    mix(stars->coordinates().data(), stars->coordinates().size() * sizeof(float));
                }
                ++s.objectCount;
            }
        }
        s.world = h;
    }
    return s;
}

// The recordings the tests make of the shipped levels are left where the build's replay
// check proves them (ZARVIK_TEST_RECORDINGS), each under a name of its own; spoilt ones,
// which the check must refuse, go to its folder "spoilt".
inline void keepForReplayCheck(const Recording& flight, const std::string& name, bool spoilt = false) {
    const char* folder = getenv("ZARVIK_TEST_RECORDINGS");
    if (folder == nullptr || folder[0] == '\0') return;
    const std::string where = std::string(folder) + (spoilt ? "/spoilt" : "");
    std::filesystem::create_directories(where);
    std::string error;
    EXPECT_TRUE(writeRecordingFile(where + "/" + name + ".zrun", flight, error)) << error;
}

// A live game without a window in a data folder of its own: its records, best runs and
// preferences start empty and are gone afterwards.
class FlightTest : public ::testing::Test {
protected:
    static constexpr uint64_t kDisplayTick = 16667;

    void SetUp() override {
        char pattern[] = "/tmp/zarvik_flights_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (folder + "/data").c_str());
        setPreferencesPath(folder + "/preferences");
        settings = Settings{};
        setPlatform(&hands);
        hands.micros = 1000000;
        newGame();
    }

    void TearDown() override {
        game.reset();
        setPlatform(nullptr);
        settings = Settings{};
        setPreferencesPath("");
        dataHome.reset();
        std::filesystem::remove_all(folder);
    }

    // A new game record, as a new window has one: it reads the records again.
    void newGame() {
        game = std::make_unique<GameContext>();
        initGameContext(*game);
        game->lastTick = hands.micros;
    }

    // Flies level with the autopilot from the level start, the pilot's hands idle for the
    // first waitTicks; the state after every tick goes to states, watch sees the game after
    // every tick, and the flight's recording is returned once it is done.
    Recording fly(int32_t level, std::vector<TickState>* states = nullptr, uint64_t tick = kDisplayTick,
                  int waitTicks = 0, const std::function<void(GameContext&)>& watch = {}) {
        GameContext& c = *game;
        c.level = level;
        c.lives = 3;
        startLevel(c);
        EXPECT_EQ(c.state, Playing) << "level " << level;
        if (c.state != Playing) return Recording{};
        pilot::Pilot pilot(c, hands);
        const YourShip* ship = c.ship;
        const uint64_t giveUp = hands.micros + uint64_t(pilot::kGiveUpSeconds * 1e6);
        for (int t = 0; c.state == Playing && c.ship == ship && hands.micros < giveUp; ++t) {
            if (t >= waitTicks) pilot.decide();
            hands.micros += tick;
            frameStep(c);
            if (states != nullptr) states->push_back(tickState(c));
            if (watch) watch(c);
        }
        hands.held.clear();
        return lastRun();
    }

    // The last flight, as the game kept it.
    Recording lastRun() {
        Recording r;
        std::string error;
        EXPECT_EQ(readRecordingFile(lastRunPath(), r, error), RecordingFileRead::Read) << error;
        return r;
    }

    std::string folder;
    std::unique_ptr<ScopedEnv> dataHome;
    pilot::PilotPlatform hands;
    std::unique_ptr<GameContext> game;
};
