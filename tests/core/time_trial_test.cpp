#include "core/time_trial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "core/replay.h"
#include "level/level_set.h"
#include "persist/level_identity.h"
#include "render/gl_errors.h"
#include "render/text_box.h"
#include "tests/support/flights.h"
#include "tests/support/probe_object.h"
#include "tests/support/world_objects.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

using TimeTrialTest = FlightTest;

// The texts of the World's boxes and of the record notice, as they stood after each tick.
struct Notices {
    std::vector<std::string> record;
    std::vector<std::string> events;
    void watch(GameContext& c) {
        if (c.recordNotice != nullptr) record.push_back(c.recordNotice->text());
        if (c.eventMessage[0] != '\0' && (events.empty() || events.back() != c.eventMessage)) {
            events.push_back(c.eventMessage);
        }
    }
};

std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    const size_t to = s.find_last_not_of(' ');
    return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

// What the level page under the current level's text says.
std::string pageRecordLine(GameContext& c) {
    for (TextBox* box : objectsOf<TextBox>(*c.world)) {
        const std::string text = trimmed(box->text());
        if (text.rfind("BEST ", 0) == 0 || text == "NO RECORD YET") return text;
    }
    return "(none)";
}

Recording bestRun(int32_t level) {
    Recording r;
    std::string error;
    EXPECT_EQ(readRecordingFile(bestRunPath(level), r, error), RecordingFileRead::Read) << error;
    return r;
}

Ghost* ghostOf(const GameContext& c) {
    const std::vector<Ghost*> ghosts = objectsOf<Ghost>(*c.world);
    return ghosts.empty() ? nullptr : ghosts.front();
}

TEST_F(TimeTrialTest, TheFirstFinishSetsTheRecordAndKeepsItsFlightAsTheBestRun) {
    GameContext& c = *game;
    c.level = 1;
    showLevelPage(c);
    EXPECT_EQ(pageRecordLine(c), "NO RECORD YET");

    Notices notices;
    const Recording flight = fly(1, nullptr, kDisplayTick, 0, [&](GameContext& g) { notices.watch(g); });
    ASSERT_EQ(flight.outcome, FlightOutcome::Finished);
    // The record is the flight's own level time, to the bit, and its points.
    LevelRecords records;
    ASSERT_EQ(records.records().size(), 1u);
    const LevelRecord& record = records.records()[0];
    EXPECT_EQ(record.level, 1);
    EXPECT_EQ(bitsOfDouble(record.bestTime), bitsOfDouble(flight.levelTime));
    EXPECT_EQ(record.bestPoints, flight.points);
    uint64_t hash = 0;
    ASSERT_TRUE(hashLevelFile(game->levelSet->resourcePath(1), hash));
    EXPECT_EQ(record.levelHash, hash);
    EXPECT_TRUE(isRecordFlight(bestRun(1), 1, hash, record.bestTime));

    // "NEW RECORD" and the time stood beside "FINISHED LEVEL" until the page came.
    ASSERT_FALSE(notices.record.empty());
    EXPECT_EQ(trimmed(notices.record.front()), "NEW RECORD " + levelTimeText(flight.levelTime));
    // Without a best run there is nothing to split against.
    EXPECT_TRUE(notices.events.empty()) << notices.events.front();

    // The next level has no record; the flown one shows its own.
    EXPECT_EQ(c.state, AwaitingClick);
    EXPECT_EQ(pageRecordLine(c), "NO RECORD YET");
    c.level = 1;
    showLevelPage(c);
    EXPECT_EQ(pageRecordLine(c),
              "BEST " + levelTimeText(flight.levelTime) + "  " + std::to_string(flight.points) + " POINTS");
    EXPECT_EQ(c.recordNotice, nullptr);
}

TEST_F(TimeTrialTest, AFasterFlightTakesTheRecordAndASlowerOneLeavesIt) {
    const Recording slow = fly(1, nullptr, kDisplayTick, 120);
    ASSERT_EQ(slow.outcome, FlightOutcome::Finished);

    Notices faster;
    const Recording fast = fly(1, nullptr, kDisplayTick, 0, [&](GameContext& g) { faster.watch(g); });
    ASSERT_LT(fast.levelTime, slow.levelTime);
    ASSERT_FALSE(faster.record.empty());
    EXPECT_EQ(trimmed(faster.record.front()), "NEW RECORD " + splitText(fast.levelTime - slow.levelTime));
    EXPECT_EQ(bitsOfDouble(LevelRecords().records()[0].bestTime), bitsOfDouble(fast.levelTime));
    EXPECT_EQ(bitsOfDouble(bestRun(1).levelTime), bitsOfDouble(fast.levelTime));

    Notices slower;
    const Recording again = fly(1, nullptr, kDisplayTick, 60, [&](GameContext& g) { slower.watch(g); });
    ASSERT_GT(again.levelTime, fast.levelTime);
    EXPECT_TRUE(slower.record.empty());
    EXPECT_EQ(bitsOfDouble(LevelRecords().records()[0].bestTime), bitsOfDouble(fast.levelTime));
    EXPECT_EQ(bitsOfDouble(bestRun(1).levelTime), bitsOfDouble(fast.levelTime));
    // The slower flight is still the last run.
    EXPECT_EQ(bitsOfDouble(lastRun().levelTime), bitsOfDouble(again.levelTime));

    // The records are read again by a new game, and the page shows them.
    newGame();
    game->level = 1;
    showLevelPage(*game);
    EXPECT_EQ(pageRecordLine(*game), "BEST " + levelTimeText(fast.levelTime) + "  " +
                                         std::to_string(std::max(fast.points, slow.points)) + " POINTS");
}

TEST_F(TimeTrialTest, TheGhostFliesTheBestRunAtTheSameLevelTimeAndTheSplitsShowAtEveryGoal) {
    std::vector<TickState> best;
    const Recording first = fly(1, &best);
    ASSERT_EQ(first.outcome, FlightOutcome::Finished);
    FlightTrack track;
    ASSERT_EQ(replayRecording(first, &track).status, ReplayStatus::Proven);

    // A second flight, its pilot a second late: the ghost flies ahead of it.
    constexpr int kLate = 60;
    Notices notices;
    size_t ticks = 0;
    bool sawGhost = false;
    double ghostFinish = -1.0;
    const Recording second = fly(1, nullptr, kDisplayTick, kLate, [&](GameContext& g) {
        notices.watch(g);
        ++ticks;
        if (g.state != Playing) return;
        Ghost* ghost = ghostOf(g);
        ASSERT_NE(ghost, nullptr) << "tick " << ticks;
        sawGhost = true;
        ghostFinish = ghost->track().levelTime;
        // Behind the ship, ahead of every other object.
        ASSERT_EQ(g.world->activeObjects()[1], ghost);
        EXPECT_EQ(ghost->clockSeconds(), g.ship->clockSeconds());
        // Where the best run's ship was after the same tick (its last tick is the page
        // after it).
        if (ticks < best.size()) {
            const Vec3 p = ghost->position();
            EXPECT_EQ(bitsOfFloat(p.x), best[ticks - 1].position[0]) << "tick " << ticks;
            EXPECT_EQ(bitsOfFloat(p.y), best[ticks - 1].position[1]) << "tick " << ticks;
            EXPECT_EQ(bitsOfFloat(p.z), best[ticks - 1].position[2]) << "tick " << ticks;
            EXPECT_EQ(bitsOfFloat(ghost->point().orientation.angle), best[ticks - 1].orientation[0]);
        }
    });
    ASSERT_TRUE(sawGhost);
    ASSERT_EQ(second.outcome, FlightOutcome::Finished);
    // The ghost crossed the line at the record's very time.
    EXPECT_EQ(bitsOfDouble(ghostFinish), bitsOfDouble(first.levelTime));
    EXPECT_EQ(bitsOfDouble(ghostFinish), bitsOfDouble(LevelRecords().records()[0].bestTime));

    // One split at each goal, then the finish, each behind by the late start.
    ASSERT_EQ(notices.events.size(), track.goalTimes.size());
    FlightTrack secondTrack;
    ASSERT_EQ(replayRecording(second, &secondTrack).status, ReplayStatus::Proven);
    for (size_t k = 0; k < notices.events.size(); ++k) {
        const bool finish = k + 1 == notices.events.size();
        const std::string label = finish ? "FINISH  " : "GOAL " + std::to_string(k + 1) + "  ";
        EXPECT_EQ(notices.events[k], label + splitText(secondTrack.goalTimes[k] - track.goalTimes[k]));
        EXPECT_TRUE(std::regex_match(notices.events[k], std::regex("(GOAL [0-9]+|FINISH)  \\+[0-9]+\\.[0-9]")))
            << notices.events[k];
    }
    EXPECT_TRUE(notices.record.empty());
}

TEST_F(TimeTrialTest, AFlightWithTheGhostBesideItReplaysExactlyWithoutOne) {
    ASSERT_EQ(fly(3).outcome, FlightOutcome::Finished);
    std::vector<TickState> flown;
    bool ghostFlew = false;
    const Recording second = fly(3, &flown, kDisplayTick, 30, [&](GameContext& g) {
        ghostFlew = ghostFlew || ghostOf(g) != nullptr;
    });
    ASSERT_TRUE(ghostFlew);
    keepForReplayCheck(second, "level3_beside_its_ghost");
    std::vector<TickState> replayed;
    const ReplayReport report =
        replayRecording(second, nullptr, [&](size_t, const GameContext& c) { replayed.push_back(tickState(c)); });
    EXPECT_EQ(report.status, ReplayStatus::Proven) << report.message;
    ASSERT_EQ(replayed.size(), flown.size());
    for (size_t i = 0; i < flown.size(); ++i) ASSERT_TRUE(replayed[i] == flown[i]) << "tick " << i + 1;
}

TEST_F(TimeTrialTest, WithGhostsSwitchedOffTheGhostIsNeitherDrawnNorOnTheRadar) {
    ASSERT_EQ(fly(1).outcome, FlightOutcome::Finished);
    game->level = 1;
    startLevel(*game);
    Ghost* ghost = ghostOf(*game);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->isOnRadar());
    settings.ghosts = 0;
    EXPECT_FALSE(ghost->isOnRadar());
    // It is still in the World, so switching it on again shows it where it is.
    settings.ghosts = 1;
    EXPECT_TRUE(ghost->isOnRadar());
}

TEST_F(TimeTrialTest, ABestRunThatDoesNotReplayGivesNoGhostAndSaysWhyOnce) {
    const Recording first = fly(1);
    ASSERT_EQ(first.outcome, FlightOutcome::Finished);
    // The best run's file with the brake held at one tick it never was.
    Recording spoilt = first;
    spoilt.ticks[100].keys ^= kRecordedKeySpace;
    std::string error;
    ASSERT_TRUE(writeRecordingFile(bestRunPath(1), spoilt, error)) << error;

    errorLine[0] = '\0';
    game->level = 1;
    startLevel(*game);
    EXPECT_EQ(ghostOf(*game), nullptr);
    EXPECT_NE(std::string(errorLine).find("the best run of level 1 cannot be shown: the flight goes otherwise than "
                                          "recorded at tick 101 of " +
                                          std::to_string(first.ticks.size())),
              std::string::npos)
        << errorLine;
    errorLine[0] = '\0';
    startLevel(*game);
    EXPECT_EQ(errorLine[0], '\0');

    // A best run that is not the record's flight is passed over without a word.
    Recording other = first;
    other.levelTime += 1.0;
    ASSERT_TRUE(writeRecordingFile(bestRunPath(1), other, error)) << error;
    startLevel(*game);
    EXPECT_EQ(ghostOf(*game), nullptr);
    EXPECT_EQ(errorLine[0], '\0');
    // And so is a missing one.
    fs::remove(bestRunPath(1));
    startLevel(*game);
    EXPECT_EQ(ghostOf(*game), nullptr);
    EXPECT_EQ(errorLine[0], '\0');
}

TEST_F(TimeTrialTest, RecordsThatCannotBeSavedAreSaidSoAndTheGamePlaysOn) {
    // A folder squatting on the temporary name makes every save fail at its first step.
    fs::create_directories(defaultLevelRecordsPath() + ".tmp");
    errorLine[0] = '\0';
    const Recording flight = fly(1);
    ASSERT_EQ(flight.outcome, FlightOutcome::Finished);
    EXPECT_NE(std::string(errorLine).find("the level records could not be saved"), std::string::npos) << errorLine;
    EXPECT_FALSE(fs::exists(defaultLevelRecordsPath()));
    // The record stands for as long as the game runs, and the next level is on its page.
    EXPECT_EQ(game->state, AwaitingClick);
    game->level = 1;
    showLevelPage(*game);
    EXPECT_EQ(pageRecordLine(*game),
              "BEST " + levelTimeText(flight.levelTime) + "  " + std::to_string(flight.points) + " POINTS");
    errorLine[0] = '\0';
}

// The course as the loader links it: a gate, a turret that hands the course to each
// homing mine it launches and takes it back, then the ship.
TEST(CourseWatch, AGoalIsCompleteOnceTheCourseHasMovedPastItForGood) {
    World world;
    auto* ship = new YourShip();
    auto* gate = new Probe(CategoryWayGate, Vec3(0, 0, 5), 1);
    auto* turret = new Probe(CategoryPassive, Vec3(0, 0, 9), 1);
    auto* mine = new Probe(CategoryHomingMine, Vec3(0, 0, 9), 1);
    world.add(ship);
    world.add(gate);
    world.add(turret);
    world.add(mine);
    gate->setNext(turret);
    turret->setNext(ship);
    gate->activate();
    CourseWatch course;
    course.start(world, ship);
    EXPECT_EQ(course.goalCount(), 2u);

    struct Hold {
        Object* holder;
        size_t completed;
    };
    // The course moves from holder to holder; nullptr stands for a step with none.
    const Hold kSteps[] = {{gate, 0}, {turret, 1}, {mine, 1}, {nullptr, 1}, {turret, 1}, {mine, 1}, {turret, 1},
                           {ship, 2}, {ship, 2}};
    for (const Hold& h : kSteps) {
        for (Object* o : {static_cast<Object*>(ship), static_cast<Object*>(gate), static_cast<Object*>(turret),
                          static_cast<Object*>(mine)}) {
            o->isCurrent = o == h.holder ? 1 : 0;
        }
        EXPECT_EQ(course.follow(world), h.completed);
    }
}

TEST(CourseWatch, ALevelWithoutGoalsIsACourseOfTheShipAlone) {
    World world;
    auto* ship = new YourShip();
    world.add(ship);
    ship->activate();
    CourseWatch course;
    course.start(world, ship);
    EXPECT_EQ(course.goalCount(), 0u);
    EXPECT_EQ(course.follow(world), 0u);
}

}  // namespace
