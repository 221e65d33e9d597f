/*
 * Flies a recorded flight again on a machine of its own and tells whether it comes out as
 * recorded. ReplayEngine first checks the level file's hash, then starts the level with the
 * recording's seed, clock, score and lives. Each step feeds one recorded tick's clock, keys and
 * events into the game's own frame step and compares the flight check with the recorded one. Every
 * call into the game runs inside a ReplayScope, and after the last tick conclude compares outcome,
 * time and points with the recording.
 */
#include "core/replay.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "core/controls.h"
#include "core/flight_recorder.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "core/time_trial.h"
#include "level/level_set.h"
#include "persist/level_identity.h"
#include "world/world.h"

namespace {

// The shortest decimal that reads back as the very same double.
std::string exactSeconds(double seconds) {
    // to_chars writes no terminator, so the string ends at result.ptr; 0.1 comes out as "0.1", not
    // its long binary expansion.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, result.ptr);
}

// Compares bits, not values: 0.0 and -0.0 differ here, so a time proves a flight only when it
// matches to the last bit.
bool sameBits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// Installs the replay's machine, generator and timing for as long as it lives, and puts
// back what the live game had, with the program-wide value a step may touch. (The HUD's
// values change only where a replay is drawn, which is watching, and watching keeps them.)
class ReplayScope {
public:
    // Members are set in declaration order, so the live platform is read before setPlatform
    // replaces it; the generator kept is whatever installGameRandom hands back, installed again on
    // exit.
    ReplayScope(ReplayPlatform& machine, RandomGenerator& random, int32_t& timing)
        : outer(&platform()),
          game(installGameRandom(&random)),
          timing(timing),
          liveTiming(settings.classicTiming),
          skip(skipNextMotion) {
        setPlatform(&machine);
        settings.classicTiming = timing;
    }
    ~ReplayScope() {
        // A Timing event of the flight changes the replay's timing, not the player's.
        timing = settings.classicTiming;
        settings.classicTiming = liveTiming;
        skipNextMotion = skip;
        installGameRandom(game);
        setPlatform(outer);
    }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;

private:
    Platform* outer;
    RandomGenerator* game;
    int32_t& timing;
    int32_t liveTiming;
    int32_t skip;
};

}  // namespace

// Finished, 12.5 and 300 give "finished in 12.5 s with 300 points"; any outcome other than
// Finished or Lost reads "unfinished".
std::string describeFlight(FlightOutcome outcome, double levelTime, int32_t points) {
    switch (outcome) {
        case FlightOutcome::Finished:
            return "finished in " + exactSeconds(levelTime) + " s with " + std::to_string(points) + " points";
        case FlightOutcome::Lost:
            return "lost in " + exactSeconds(levelTime) + " s";
        default:
            return "unfinished";
    }
}

int SilentNoteAllocator::stuffToneDescription(int instrument, ToneDescription& tone) {
    tone.instrument = instrument;
    return kNoError;
}

// Hands out channel numbers from next upward, one per request whatever it asks, and never fails.
int SilentNoteAllocator::newNoteChannel(const NoteRequest&, NoteChannel& channel) {
    channel = next++;
    return kNoError;
}

// The keys are the tick's recorded ones, set by step before the frame runs, never the real
// keyboard's.
bool ReplayPlatform::isKeyDown(Key key) { return isFlightKeyIn(keys, key); }

void ReplayPlatform::requestRedraw() {
    if (shownOn != nullptr) shownOn->requestRedraw();
}

bool ReplayPlatform::makeGlCurrent() { return shownOn != nullptr && shownOn->makeGlCurrent(); }

void ReplayPlatform::swapBuffers() {
    if (shownOn != nullptr) shownOn->swapBuffers();
}

std::string ReplayPlatform::takeWindowSystemError() {
    return shownOn != nullptr ? shownOn->takeWindowSystemError() : std::string();
}

NoteAllocator* ReplayPlatform::openNoteAllocator() {
    // Every sound takes its time whether it can be heard or not; without a platform to
    // sound on it is simply never heard.
    return shownOn != nullptr ? shownOn->openNoteAllocator() : &silent;
}

void ReplayPlatform::closeNoteAllocator(NoteAllocator* allocator) {
    if (shownOn != nullptr && allocator != &silent) shownOn->closeNoteAllocator(allocator);
}

ReplayEngine::ReplayEngine(Recording recording, GameContext& context, Platform* shownOn)
    : recording_(std::move(recording)), c(context), machine(shownOn), timing(recording_.classicTiming) {}

// Runs f on the replay's machine, generator and timing; replayRecording tears the flight down
// through it.
void ReplayEngine::onReplayMachine(const std::function<void()>& f) {
    ReplayScope scope(machine, random, timing);
    f();
}

bool ReplayEngine::start() {
    // A second call starts nothing and only tells whether ticks remain.
    if (started) return !isOver();
    started = true;
    const int32_t level = recording_.level;
    const std::string levelName = "level " + std::to_string(level);
    uint64_t hash = 0;
    // A file that cannot be hashed or hashes otherwise refuses the replay before the context is
    // touched.
    if (c.levelSet == nullptr || !hashLevelFile(c.levelSet->resourcePath(level), hash)) {
        report_.status = ReplayStatus::Refused;
        report_.message = "the file of " + levelName + " cannot be read";
        return false;
    }
    if (hash != recording_.levelHash) {
        report_.status = ReplayStatus::Refused;
        report_.message = "the file of " + levelName + " has changed since the flight was recorded";
        return false;
    }
    {
        ReplayScope scope(machine, random, timing);
        // The context is set as it stood when the flight began; startLevel then consumes
        // nextLevelSeed, so the level is built from the recorded seed under the replay's
        // generator.
        machine.clock = recording_.startClock;
        c.level = level;
        c.score = recording_.startScore;
        c.lives = recording_.startLives;
        c.lastTick = recording_.startClock;
        c.pendingTurn = PendingTurn{};
        c.nextLevelSeed = recording_.seed;
        startLevel(c);
    }
    // A level that will not load sends startLevel back to the menu, which shows here as no ship or
    // a state other than Playing.
    if (c.ship == nullptr || c.state != Playing) {
        report_.status = ReplayStatus::Refused;
        report_.message = levelName + " cannot be started";
        return false;
    }
    // A recording without ticks is judged at once on the level just started.
    if (recording_.ticks.empty()) conclude();
    return !isOver();
}

void ReplayEngine::applyEvent(const RecordedEvent& e) {
    // Only axes 0, 1 and 2 turn the ship; any other axis adds nothing.
    switch (e.kind) {
        case RecordedEventKind::Turn:
            // Applied by the frame step itself, first thing in the tick, as it was.
            if (e.axis == 0) c.pendingTurn.pitch += e.angle;
            if (e.axis == 1) c.pendingTurn.yaw += e.angle;
            if (e.axis == 2) c.pendingTurn.roll += e.angle;
            break;
        case RecordedEventKind::Fire:
            playerFires(c);
            break;
        case RecordedEventKind::DropMine:
            playerDropsMine(c);
            break;
        // The keys and the window pause only a level in flight and resume only a paused one.
        case RecordedEventKind::Pause:
            if (c.state == Playing) pauseGame(c);
            break;
        case RecordedEventKind::Resume:
            if (c.state == Paused) resumeGame(c, ContentRect{});
            break;
        case RecordedEventKind::EndGame:
            endGame(c);
            break;
        case RecordedEventKind::RadarView:
            nextRadarView(c);
            break;
        case RecordedEventKind::RadarWider:
            widenRadar(c);
            break;
        case RecordedEventKind::RadarNarrower:
            narrowRadar(c);
            break;
        case RecordedEventKind::ClockRestart:
            // What starting the frame tick again does to the flight.
            c.lastTick = e.value;
            recordEvent(c, RecordedEventKind::ClockRestart, e.value);
            break;
        case RecordedEventKind::Timing:
            // Any non-zero value is stored as 1.
            settings.classicTiming = e.value != 0 ? 1 : 0;
            break;
    }
}

bool ReplayEngine::step() {
    if (!started && !start()) return false;
    if (isOver()) return false;
    const RecordedTick& tick = recording_.ticks[next];
    uint16_t check = 0;
    {
        ReplayScope scope(machine, random, timing);
        machine.clock = tick.clock;
        machine.keys = tick.keys;
        // Events go in recorded order before the frame step, so a turn is in pendingTurn when the
        // step applies it.
        for (const RecordedEvent& e : tick.events) applyEvent(e);
        frameStep(c);
        check = flightCheck(c);
    }
    ++next;
    report_.ticksReplayed = next;
    // next is counted first, so a mismatch on the first tick reports "tick 1 of N" and
    // divergedTick 1.
    if (check != tick.check) {
        report_.status = ReplayStatus::Diverged;
        report_.divergedTick = next;
        report_.message = "the flight goes otherwise than recorded at tick " + std::to_string(next) + " of " +
                          std::to_string(recording_.ticks.size());
        return false;
    }
    if (next == recording_.ticks.size()) conclude();
    return !isOver();
}

void ReplayEngine::conclude() {
    // What the flight came to: still in flight, or on the next level's page (finished), or
    // still on this level with the ship gone (lost).
    if (c.state == Playing || c.state == Paused) {
        report_.outcome = FlightOutcome::Unfinished;
    } else if (c.level != recording_.level) {
        report_.outcome = FlightOutcome::Finished;
        report_.points = c.score - recording_.startScore;
    } else {
        report_.outcome = FlightOutcome::Lost;
    }
    report_.levelTime = c.timeTrial != nullptr ? c.timeTrial->flightTime : 0.0;
    const Recording& r = recording_;
    // The time must match bit for bit unless the flight was unfinished; recorded points count only
    // for a finished flight, otherwise the replay's must be 0.
    const bool same = report_.outcome == r.outcome &&
                      (r.outcome == FlightOutcome::Unfinished || sameBits(report_.levelTime, r.levelTime)) &&
                      report_.points == (r.outcome == FlightOutcome::Finished ? r.points : 0);
    if (same) {
        report_.status = ReplayStatus::Proven;
        return;
    }
    report_.status = ReplayStatus::Diverged;
    // For example "the replay ends lost in 41.5 s, the recording finished in 52.25 s with 800
    // points".
    report_.divergedTick = r.ticks.size();
    report_.message = "the replay ends " + describeFlight(report_.outcome, report_.levelTime, report_.points) +
                      ", the recording " + describeFlight(r.outcome, r.levelTime, r.points);
}

// afterTick sees every replayed tick, the diverging one included, with the count replayed so far;
// a refused start returns before any call.
const ReplayReport& ReplayEngine::run(const std::function<void(size_t tick, const GameContext&)>& afterTick) {
    if (!start()) return report_;
    while (!isOver()) {
        const bool more = step();
        if (afterTick && report_.status != ReplayStatus::Refused) afterTick(next, c);
        if (!more) break;
    }
    return report_;
}

// A context for replays alone: no recorder and no GL context, a World and level set of its own,
// and a time trial that traces into track.
std::unique_ptr<GameContext> makeReplayContext(FlightTrack* track) {
    auto c = std::make_unique<GameContext>();
    c->world = std::make_unique<World>();
    c->levelSet = std::make_unique<LevelSet>();
    c->replaying = true;
    c->timeTrial = std::make_unique<TimeTrial>();
    c->timeTrial->tracing = track;
    return c;
}

ReplayReport replayRecording(const Recording& recording, FlightTrack* track,
                             const std::function<void(size_t tick, const GameContext&)>& afterTick) {
    std::unique_ptr<GameContext> c = makeReplayContext(track);
    ReplayEngine engine(recording, *c);
    ReplayReport report = engine.run(afterTick);
    // The flight's sounds close on the machine they were opened on.
    engine.onReplayMachine([&c] {
        // The ship is dropped before the World is cleared, so the context names nothing the clear
        // removes.
        c->ship = nullptr;
        c->world->clear();
    });
    return report;
}
