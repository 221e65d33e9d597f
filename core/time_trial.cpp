#include "core/time_trial.h"

#include <cstdio>
#include <utility>

#include "core/clock.h"
#include "core/flight_recorder.h"
#include "core/game_context.h"
#include "core/replay.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "persist/data_folder.h"
#include "persist/level_identity.h"
#include "render/gl_errors.h"
#include "render/text_box.h"
#include "world/world.h"

namespace {

constexpr char kLastRunName[] = "Last Run.zrun";
// The record notice stands under "FINISHED LEVEL" as long as it does, in cells as wide.
constexpr int kNoticeCharsPerLine = 18;
constexpr double kNoticeSeconds = 3.0;

// The World's current goal: the one object the course is held by now.
const Object* currentGoal(const World& world) {
    for (Object* o : world.activeObjects()) {
        if (o->isCurrent != 0) return o;
    }
    // A turret goal lives in the passive list.
    for (Object* o : world.passive()) {
        if (o->isCurrent != 0) return o;
    }
    return nullptr;
}

std::string centred(const std::string& text, int width) {
    const int pad = width > int(text.size()) ? (width - int(text.size())) / 2 : 0;
    return std::string(size_t(pad), ' ') + text;
}

void tracePoint(FlightTrack& track, YourShip& ship) {
    GhostPoint p;
    p.clock = ship.clockSeconds();
    p.position = ship.position();
    p.orientation = ship.currentOrientation();
    track.points.push_back(p);
}

// The splits: each goal completed against the best run at the same goal, on the event
// line; the finish with the record notice beside "FINISHED LEVEL".
void goalCompleted(GameContext& c, TimeTrial& t, size_t goal, bool finish) {
    const double time = t.flightTime;
    if (t.tracing != nullptr) t.tracing->goalTimes.push_back(time);
    if (t.bestRun != nullptr && goal < t.bestRun->goalTimes.size()) {
        const std::string split = splitText(time - t.bestRun->goalTimes[goal]);
        const std::string label = finish ? "FINISH  " : "GOAL " + std::to_string(goal + 1) + "  ";
        snprintf(c.eventMessage, sizeof c.eventMessage, "%s%s", label.c_str(), split.c_str());
        c.eventMessageTime = secondsSinceStart();
    }
    if (!finish || t.records == nullptr) return;
    std::string notice;
    if (!t.hadRecord) {
        notice = "NEW RECORD " + levelTimeText(time);
    } else if (time < t.recordTime) {
        notice = "NEW RECORD " + splitText(time - t.recordTime);
    } else {
        return;
    }
    c.recordNotice = std::make_unique<TextBox>(centred(notice, kNoticeCharsPerLine).c_str(), kNoticeCharsPerLine,
                                               Vec3(-0.5f, -0.02f, 1), Vec3(0.5f, -0.4f, 1), kNoticeSeconds, 1, 0);
}

// A best run that cannot fly again is told once, on the error line.
void tellGhostProblem(TimeTrial& t, int32_t level, const std::string& problem) {
    const std::string line = "the best run of level " + std::to_string(level) + " cannot be shown: " + problem;
    if (line == t.ghostProblem) return;
    t.ghostProblem = line;
    reportError(line.c_str());
}

// The track of the level's best run, replayed once and kept while the level is flown.
std::shared_ptr<const FlightTrack> bestRunTrack(TimeTrial& t, int32_t level, uint64_t levelHash, double bestTime) {
    if (t.bestRunCache != nullptr && t.cacheLevel == level && t.cacheHash == levelHash &&
        isRecordFlight(t.cacheFlight, level, levelHash, bestTime)) {
        return t.bestRunCache;
    }
    Recording best;
    std::string error;
    const RecordingFileRead read = readRecordingFile(bestRunPath(level), best, error);
    if (read == RecordingFileRead::Refused) tellGhostProblem(t, level, error);
    if (read != RecordingFileRead::Read || !isRecordFlight(best, level, levelHash, bestTime)) return nullptr;
    auto track = std::make_shared<FlightTrack>();
    const ReplayReport report = replayRecording(best, track.get());
    if (report.status != ReplayStatus::Proven) {
        tellGhostProblem(t, level, report.message);
        return nullptr;
    }
    t.bestRunCache = track;
    t.cacheLevel = level;
    t.cacheHash = levelHash;
    // Only what identifies the flight is kept, not its ticks.
    t.cacheFlight = std::move(best);
    t.cacheFlight.ticks.clear();
    return track;
}

void keepRecording(const std::string& path, const Recording& flight) {
    // Without a data folder nothing is kept, and that is no fault of this flight.
    if (path.empty()) return;
    std::string error;
    if (!writeRecordingFile(path, flight, error)) reportError(error.c_str());
}

}  // namespace

void CourseWatch::start(const World& world, const YourShip* ship) {
    chain.clear();
    reached = 0;
    const Object* goal = currentGoal(world);
    // However the links run, the chain is no longer than the World holds objects.
    const size_t limit = world.activeObjects().size() + world.passive().size();
    while (goal != nullptr && goal != ship && chain.size() < limit) {
        chain.push_back(goal);
        goal = goal->next;
    }
    chain.push_back(ship);
}

size_t CourseWatch::follow(const World& world) {
    const Object* current = currentGoal(world);
    if (current == nullptr) return reached;
    for (size_t j = reached + 1; j < chain.size(); ++j) {
        if (chain[j] == current) {
            reached = j;
            break;
        }
    }
    return reached;
}

std::unique_ptr<TimeTrial> makeTimeTrial() {
    auto t = std::make_unique<TimeTrial>();
    t->records = std::make_unique<LevelRecords>();
    // Whatever the file held that could not be taken is said once, at the start.
    for (const std::string& problem : t->records->problems()) printf("Zarvik Records: %s\n", problem.c_str());
    return t;
}

void beginTimeTrial(GameContext& c, bool hashed, uint64_t levelHash) {
    c.recordNotice.reset();
    TimeTrial* t = c.timeTrial.get();
    if (t == nullptr || c.ship == nullptr) return;
    t->bestRun.reset();
    t->hadRecord = false;
    t->levelHash = levelHash;
    t->flightTime = c.ship->levelTime();
    t->course.start(*c.world, c.ship);
    if (t->tracing != nullptr) {
        *t->tracing = FlightTrack{};
        tracePoint(*t->tracing, *c.ship);
    }
    if (t->records == nullptr || !hashed) return;
    const LevelRecord* record = t->records->recordOf(c.level, levelHash);
    if (record == nullptr) return;
    t->hadRecord = true;
    t->recordTime = record->bestTime;
    t->bestRun = bestRunTrack(*t, c.level, levelHash, record->bestTime);
    // Right behind the ship, ahead of everything that comes and goes: the World's order,
    // and so the flight, is just as it would be without it.
    if (t->bestRun != nullptr) c.world->addBehind(c.ship, new Ghost(t->bestRun, c.ship));
}

void followTimeTrial(GameContext& c, double dt) {
    if (c.recordNotice != nullptr && c.recordNotice->update(dt) == UpdateDestroy) c.recordNotice.reset();
    TimeTrial* t = c.timeTrial.get();
    if (t == nullptr || c.ship == nullptr) return;
    t->flightTime = c.ship->levelTime();
    if (t->tracing != nullptr) {
        tracePoint(*t->tracing, *c.ship);
        t->tracing->levelTime = t->flightTime;
    }
    const size_t before = t->course.completed();
    const size_t now = t->course.follow(*c.world);
    const size_t goals = t->course.goalCount();
    for (size_t k = before; k < now; ++k) goalCompleted(c, *t, k, k + 1 == goals);
}

void settleFlight(GameContext& c) {
    if (c.recorder == nullptr || !c.recorder->isDone()) return;
    TimeTrial* t = c.timeTrial.get();
    // Where nothing is kept the recording stays with the recorder for whoever flew it.
    if (c.replaying || t == nullptr || t->records == nullptr) return;
    Recording flight = c.recorder->takeDone();
    keepRecording(lastRunPath(), flight);
    if (flight.outcome != FlightOutcome::Finished) return;
    const RecordNews news =
        t->records->offerFinishedFlight(flight.level, flight.levelHash, flight.levelTime, flight.points);
    // The game plays on with the records it holds; the player is told they were not kept.
    if (news.changedAnything() && t->records->savesToFile() && !news.saved) {
        reportError("the level records could not be saved");
    }
    if (news.newBestTime) keepRecording(bestRunPath(flight.level), flight);
}

std::string levelRecordText(const GameContext& c, int32_t level) {
    if (c.timeTrial == nullptr || c.timeTrial->records == nullptr || c.levelSet == nullptr) return std::string();
    uint64_t hash = 0;
    const LevelRecord* record = nullptr;
    if (hashLevelFile(c.levelSet->resourcePath(level), hash)) record = c.timeTrial->records->recordOf(level, hash);
    std::string text = bestTimeText(record);
    if (record != nullptr) text += "  " + std::to_string(record->bestPoints) + " POINTS";
    return text;
}

std::string lastRunPath() { return gameDataPath(kLastRunName); }
