#include "core/watching.h"

#include <cstdio>
#include <utility>

#include "core/flight_recorder.h"
#include "core/time_trial.h"
#include "level/level_set.h"
#include "persist/level_identity.h"
#include "persist/level_records.h"
#include "render/hud.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "sound/music.h"
#include "world/world.h"

namespace {

// The speeds, slowest first, and how the status line names them.
const double kSpeeds[kWatchSpeeds] = {0.25, 0.5, 1.0, 2.0, 4.0};
const char* const kSpeedNames[kWatchSpeeds] = {"1/4X", "1/2X", "1X", "2X", "4X"};
constexpr int kNormalSpeed = 2;
// A window that stood still (dragged, hidden) does not play what it missed in one burst:
// at most this much of the run is caught up in one go.
constexpr double kMostCaughtUpMicros = 250000.0;

}  // namespace

std::vector<WatchChoice> watchableRuns(const GameContext& c) {
    std::vector<WatchChoice> choices;
    if (c.timeTrial == nullptr || c.timeTrial->records == nullptr || c.levelSet == nullptr) return choices;
    for (const LevelRecord& record : c.timeTrial->records->records()) {
        uint64_t hash = 0;
        if (!hashLevelFile(c.levelSet->resourcePath(record.level), hash) || hash != record.levelHash) continue;
        Recording run;
        std::string error;
        if (readRecordingFile(bestRunPath(record.level), run, error) != RecordingFileRead::Read) continue;
        if (!isRecordFlight(run, record.level, hash, record.bestTime)) continue;
        choices.push_back(WatchChoice{record.level, "Level " + std::to_string(record.level) + "   best " +
                                                        levelTimeText(record.bestTime) + "   " +
                                                        std::to_string(record.bestPoints) + " points"});
    }
    return choices;
}

Watching::Watching(GameContext& context, Recording recording, Platform& shownOn)
    : c(context),
      engine(std::move(recording), context, &shownOn),
      level_(context.level),
      score(context.score),
      lives(context.lives),
      radarRange(context.radarRange),
      lastSeconds(lastShownSeconds),
      lastScore(lastShownScore),
      lastTick(context.lastTick) {
    // The live game keeps its records, its recorder and its panels aside; the replay has
    // a time trial of its own that keeps nothing, and no recorder.
    recorder = std::move(c.recorder);
    timeTrial = std::move(c.timeTrial);
    c.timeTrial = std::make_unique<TimeTrial>();
    levelBox = std::move(c.levelBox);
    livesBox = std::move(c.livesBox);
    scoreBox = std::move(c.scoreBox);
    timeBox = std::move(c.timeBox);
    radarRangeBox = std::move(c.radarRangeBox);
    c.replaying = true;
    c.world->clear();
    c.ship = nullptr;
    c.pauseBox = nullptr;
    c.recordNotice.reset();
    c.eventMessage[0] = '\0';
    // The panels' labels are made afresh for the run.
    lastShownSeconds = -1;
    lastShownScore = -1;
    speedIndex = kNormalSpeed;
}

std::unique_ptr<Watching> Watching::ofLevel(GameContext& c, int32_t level, Platform& shownOn, std::string& error) {
    Recording run;
    switch (readRecordingFile(bestRunPath(level), run, error)) {
        case RecordingFileRead::Read:
            break;
        case RecordingFileRead::Missing:
            error = "level " + std::to_string(level) + " has no best run to watch";
            return nullptr;
        case RecordingFileRead::Refused:
            error = "the best run of level " + std::to_string(level) + " cannot be watched: " + error;
            return nullptr;
    }
    return std::make_unique<Watching>(c, std::move(run), shownOn);
}

Watching::~Watching() {
    engine.onReplayMachine([this] {
        c.world->clear();
        c.ship = nullptr;
    });
    c.pauseBox = nullptr;
    c.recordNotice.reset();
    c.recorder = std::move(recorder);
    c.timeTrial = std::move(timeTrial);
    c.levelBox = std::move(levelBox);
    c.livesBox = std::move(livesBox);
    c.scoreBox = std::move(scoreBox);
    c.timeBox = std::move(timeBox);
    c.radarRangeBox = std::move(radarRangeBox);
    c.level = level_;
    c.score = score;
    c.lives = lives;
    c.radarRange = radarRange;
    lastShownSeconds = lastSeconds;
    lastShownScore = lastScore;
    c.replaying = false;
    c.pendingTurn = PendingTurn{};
    c.playBacklog = 0;
    c.screenBacklog = 0;
    c.eventMessage[0] = '\0';
    c.watchLine[0] = '\0';
    // The live frame tick goes on from now, as after any stop of the timer.
    c.lastTick = lastTick < platform().nowMicroseconds() ? platform().nowMicroseconds() : lastTick;
    c.state = Menu;
    showMainMenu(c);
}

bool Watching::start(std::string& error) {
    started = engine.start();
    if (!started) error = engine.report().message;
    showStatus();
    return started;
}

bool Watching::isOver() const {
    // The last tick takes the window on to the page after the flight: the run holds at
    // the picture before it, its finish or its wreck.
    const size_t ticks = engine.recording().ticks.size();
    return !started || engine.isOver() || engine.ticksDone() + 1 >= ticks;
}

double Watching::speed() const { return kSpeeds[speedIndex]; }

void Watching::playTick(bool drawn) {
    if (drawn) {
        engine.step();
        return;
    }
    // Without its context the frame step draws nothing.
    void* gl = c.glContext;
    c.glContext = nullptr;
    engine.step();
    c.glContext = gl;
}

void Watching::advance(uint64_t now) {
    if (lastReal == 0 || now < lastReal || isHolding()) {
        lastReal = now;
        showStatus();
        return;
    }
    const double passed = double(now - lastReal) * speed();
    lastReal = now;
    watched += passed < kMostCaughtUpMicros ? passed : kMostCaughtUpMicros;
    const Recording& r = engine.recording();
    size_t due = engine.ticksDone();
    while (due + 1 < r.ticks.size() && double(r.ticks[due].clock - r.startClock) <= watched) ++due;
    for (size_t tick = engine.ticksDone(); tick < due && !engine.isOver(); ++tick) playTick(tick + 1 == due);
    showStatus();
}

void Watching::togglePause(uint64_t now) {
    paused = !paused;
    lastReal = now;
    // Whatever is sounding falls silent, as in a paused game, and takes up again after.
    if (paused) {
        for (Object* o : c.world->passive()) {
            if (auto* sound = dynamic_cast<Music*>(o)) sound->update(0.0);
        }
    }
    showStatus();
}

void Watching::stepOnce() {
    if (!paused || isOver()) return;
    playTick(true);
    // The watched time follows the ticks stepped, so playing on starts from here.
    const Recording& r = engine.recording();
    watched = double(r.ticks[engine.ticksDone() - 1].clock - r.startClock);
    showStatus();
}

void Watching::faster() {
    if (speedIndex + 1 < kWatchSpeeds) ++speedIndex;
    showStatus();
}

void Watching::slower() {
    if (speedIndex > 0) --speedIndex;
    showStatus();
}

std::string Watching::statusLine() const {
    std::string line = "BEST RUN OF LEVEL " + std::to_string(level()) + "   " + kSpeedNames[speedIndex];
    if (engine.report().status == ReplayStatus::Diverged) {
        line += "   GOES OTHERWISE THAN RECORDED AT TICK " + std::to_string(engine.report().divergedTick);
    } else if (isOver()) {
        line += "   THE END";
    } else if (paused) {
        line += "   PAUSED";
    }
    return line + "      SPACE PAUSE   . STEP   LEFT RIGHT SPEED   ESCAPE END";
}

void Watching::showStatus() { snprintf(c.watchLine, sizeof c.watchLine, "%s", statusLine().c_str()); }
