// Nothing the player sees changes pace with the frame rate: the same flight, flown with
// the same keys and turns at the same moments, ends in the same place whether the
// display shows 30, 60 or 144 frames a second, and the debris of a lost ship turns by the
// same angles on the screens after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "objects/fragment.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scoped_env.h"
#include "world/world.h"

namespace {

constexpr int kScriptRate = 30;  // the script's moments are ticks of 1/30 s

// What a player does at a moment of the flight, counted in 1/30 s from the level's start.
struct Move {
    int at;
    enum Kind { Press, Release, Pitch, Yaw, Fire, Drop, End } kind;
    Key key = Key::W;
    float degrees = 0.0f;
};

const Move kScript[] = {
    {1, Move::Press, Key::W},  {20, Move::Yaw, Key::W, 4.5f},   {25, Move::Pitch, Key::W, -3.0f},
    {30, Move::Fire},          {31, Move::Press, Key::D},       {52, Move::Release, Key::D},
    {60, Move::Drop},          {75, Move::Yaw, Key::W, -7.25f}, {90, Move::Release, Key::W},
    {91, Move::Press, Key::Space}, {110, Move::Release, Key::Space}, {111, Move::Press, Key::S},
    {130, Move::Fire},         {140, Move::End},
};
constexpr int kScriptTicks = 240;  // eight seconds: the loss, and a second on the screen after it

struct Outcome {
    Vec3 position;
    AxisAngle orientation;
    double clock = 0.0;
    int levelSeconds = 0;
    int32_t state = 0;
    std::vector<float> debrisAngles;
};

Outcome fly(int ticksPerSecond) {
    FakePlatform fake;
    fake.menusExist = false;
    GameContext c;
    initGameContext(c);
    c.level = 3;
    // The same random numbers for the debris of every run.
    c.nextLevelSeed = 21;
    startLevel(c);
    EXPECT_NE(c.ship, nullptr);
    if (c.ship == nullptr) return {};
    YourShip* ship = c.ship;
    c.lastTick = fake.now;

    const int perScriptTick = ticksPerSecond / kScriptRate;
    const int ticks = kScriptTicks * perScriptTick;
    size_t next = 0;
    for (int i = 1; i <= ticks; ++i) {
        // The moments fall on the same microseconds at every rate, and a move comes in
        // just after the tick of its moment has brought the World up to it.
        fake.now = uint64_t(std::llround(double(i) * 1e6 / ticksPerSecond));
        frameStep(c);
        if (i % perScriptTick != 0) continue;
        const int at = i / perScriptTick;
        for (; next < std::size(kScript) && kScript[next].at <= at; ++next) {
            const Move& m = kScript[next];
            switch (m.kind) {
                case Move::Press: fake.keys.insert(m.key); break;
                case Move::Release: fake.keys.erase(m.key); break;
                case Move::Pitch: ship->turn(AxisAngle{m.degrees, 1, 0, 0}); break;
                case Move::Yaw: ship->turn(AxisAngle{m.degrees, 0, 1, 0}); break;
                case Move::Fire: ship->fire(); break;
                case Move::Drop: ship->dropMine(); break;
                case Move::End: endGame(c); break;
            }
        }
    }
    Outcome o;
    o.position = ship->position();
    o.orientation = ship->currentOrientation();
    o.clock = ship->clockSeconds();
    o.levelSeconds = ship->levelSeconds();
    o.state = c.state;
    for (Object* p : c.world->passive()) {
        if (auto* f = dynamic_cast<Fragment*>(p)) {
            o.debrisAngles.push_back(f->spinAngleX());
            o.debrisAngles.push_back(f->spinAngleY());
        }
    }
    return o;
}

TEST(Pace, TheSameFlightEndsTheSameAtEveryFrameRate) {
    ScopedEnv data("ZARVIK_DATA_DIR", ZARVIK_SOURCE_DIR "/resources");
    const std::string prefs = testing::TempDir() + "/pace_preferences";
    setPreferencesPath(prefs);
    settings = Settings{};
    const Outcome at30 = fly(30);
    // The flight was lost and the screen after it shows the ship's debris turning.
    ASSERT_EQ(at30.state, ShowingScreen);
    ASSERT_FALSE(at30.debrisAngles.empty());
    for (int rate : {60, 90, 120}) {
        SCOPED_TRACE(rate);
        const Outcome o = fly(rate);
        EXPECT_EQ(o.position, at30.position);
        EXPECT_EQ(o.orientation.angle, at30.orientation.angle);
        EXPECT_EQ(o.orientation.x, at30.orientation.x);
        EXPECT_EQ(o.orientation.y, at30.orientation.y);
        EXPECT_EQ(o.orientation.z, at30.orientation.z);
        EXPECT_EQ(o.clock, at30.clock);
        EXPECT_EQ(o.levelSeconds, at30.levelSeconds);
        EXPECT_EQ(o.state, at30.state);
        EXPECT_EQ(o.debrisAngles, at30.debrisAngles);
    }
    setPreferencesPath("");
}

}  // namespace
