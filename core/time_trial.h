// The time trial: every level's best time and best points, kept in the records file;
// the best run flying beside the player as a ghost; the split at every goal against
// that run; "NEW RECORD" at the finish; and the recordings a finished flight leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/ghost.h"
#include "persist/level_records.h"
#include "persist/recording.h"

struct GameContext;
class LevelSet;
class Object;
class World;
class YourShip;

// The course of a level as the loader linked it: the first goal, each goal's next, and the
// ship at the end. A goal is complete when the course has moved past it for good: a
// turret goal hands the course to each homing mine it launches and takes it back, and is
// only complete once a later goal (or the ship) holds it.
class CourseWatch {
public:
    // Takes the course as the level start left it in world.
    void start(const World& world, const YourShip* ship);
    // After a World step: how many goals are complete now.
    size_t follow(const World& world);
    size_t goalCount() const { return chain.empty() ? 0 : chain.size() - 1; }
    size_t completed() const { return reached; }

private:
    // Compared as addresses only: a goal whose turn is over may be gone.
    std::vector<const Object*> chain;
    size_t reached = 0;
};

struct TimeTrial {
    // The records the game keeps; null in a replay, which keeps nothing.
    std::unique_ptr<LevelRecords> records;
    // A replay's track, filled as it flies; null in the live game.
    FlightTrack* tracing = nullptr;
    // The best run of the level in flight, as its ghost flies it; null without one.
    std::shared_ptr<const FlightTrack> bestRun;
    // The record of the level in flight when it started; the level file's hash.
    bool hadRecord = false;
    double recordTime = 0.0;
    uint64_t levelHash = 0;
    CourseWatch course;
    // The level time of the flight after its latest World step.
    double flightTime = 0.0;
    // The best run's track stays while its level is flown again and again.
    std::shared_ptr<const FlightTrack> bestRunCache;
    int32_t cacheLevel = 0;
    uint64_t cacheHash = 0;
    Recording cacheFlight;
    // The best run of a level that could not be flown again, told once.
    std::string ghostProblem;
};

// The time trial of the game window, with the records of the player's data folder.
std::unique_ptr<TimeTrial> makeTimeTrial();

// At the level start (startLevel): follows the new flight's course, and puts the level's
// best run beside the player when there is one that replays to its record.
void beginTimeTrial(GameContext& context, bool hashed, uint64_t levelHash);
// After every World step of play: the goals completed, with their splits and the
// record at the finish, and the replay's track.
void followTimeTrial(GameContext& context, double dt);
// At the end of a frame step whose tick ended the flight: a finished flight is offered to
// the records, and becomes the level's best run when it is its best time; every flight
// of a level, finished or lost, is kept as the last run. Without records (a replay, a
// tool) the recording is left with the recorder.
void settleFlight(GameContext& context);

// The level page's line of records: "BEST 0:23  1200 POINTS", or "NO RECORD YET".
std::string levelRecordText(const GameContext& context, int32_t level);

// "<game data folder>/Last Run.zrun": the last flight flown, finished or lost, to
// attach to a report of what happened in it.
std::string lastRunPath();
