// Flying a recorded flight again through the game's own frame step: the level file is
// checked against the recording, the level is started through startLevel with the
// recorded seed, and every tick hands the same events to the same functions, then its
// clock reading to frameStep, then compares the check of where the tick left the game.
// The first tick that leaves the game otherwise is the tick reported.
//
// A replay leaves the live game as it found it: for each of its steps it installs a
// machine of its own (the recorded clock and keys, no cursor, no menus), a random
// generator of its own and the recorded timing, and afterwards puts back the platform,
// the generator, the settings and the program-wide value it may have touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/game_context.h"
#include "core/platform.h"
#include "persist/recording.h"
#include "world/random_numbers.h"

struct FlightTrack;

enum class ReplayStatus { Running, Proven, Diverged, Refused };

struct ReplayReport {
    ReplayStatus status = ReplayStatus::Running;
    // Why a replay was refused or where it went otherwise, on one line.
    std::string message;
    // The tick, counted from 1, where the replay first left the game otherwise.
    size_t divergedTick = 0;
    // The flight as the replay flew it: its outcome, level time and the points it added.
    FlightOutcome outcome = FlightOutcome::Unfinished;
    double levelTime = 0.0;
    int32_t points = 0;
    size_t ticksReplayed = 0;
};

// "finished in 23.41 s with 4300 points", "lost in 12.00 s", "unfinished".
std::string describeFlight(FlightOutcome outcome, double levelTime, int32_t points);

// A synthesiser that takes every note and sounds none.
class SilentNoteAllocator : public NoteAllocator {
public:
    int stuffToneDescription(int instrument, ToneDescription& tone) override;
    int newNoteChannel(const NoteRequest& request, NoteChannel& channel) override;
    void playNote(NoteChannel, int, int) override {}
    void resetNoteChannel(NoteChannel) override {}
    void disposeNoteChannel(NoteChannel) override {}

private:
    NoteChannel next = 1;
};

// The machine a replay flies on: the recorded clock reading and flight keys, no cursor,
// menus, browser or log. Drawing and sound go to the platform it stands in for when it
// shows the replay (watching), and nowhere otherwise.
class ReplayPlatform : public QuietPlatform {
public:
    explicit ReplayPlatform(Platform* shownOn) : shownOn(shownOn) {}

    uint64_t nowMicroseconds() override { return clock; }
    bool isKeyDown(Key key) override;
    void requestRedraw() override;
    bool makeGlCurrent() override;
    void swapBuffers() override;
    std::string takeWindowSystemError() override;
    NoteAllocator* openNoteAllocator() override;
    void closeNoteAllocator(NoteAllocator* allocator) override;

    uint64_t clock = 0;
    uint8_t keys = 0;

private:
    Platform* shownOn;
    SilentNoteAllocator silent;
};

class ReplayEngine {
public:
    // Replays recording into context, which holds a World and the levels (and, for the
    // ghost, a time trial that traces the track). With shownOn the replay draws and
    // sounds on that platform, as watching does.
    ReplayEngine(Recording recording, GameContext& context, Platform* shownOn = nullptr);
    ReplayEngine(const ReplayEngine&) = delete;
    ReplayEngine& operator=(const ReplayEngine&) = delete;

    // Checks the level file and starts the level; false, refused with the reason, when
    // the level file is missing or has changed since the flight was recorded.
    bool start();
    // One recorded tick. False once the replay is over: proven at its last tick, or
    // gone otherwise than recorded.
    bool step();
    // start, then every tick.
    const ReplayReport& run(const std::function<void(size_t tick, const GameContext&)>& afterTick = {});

    const ReplayReport& report() const { return report_; }
    const Recording& recording() const { return recording_; }
    // The number of ticks replayed so far; the next is this one.
    size_t ticksDone() const { return next; }
    bool isOver() const { return report_.status != ReplayStatus::Running; }

    // Runs f on the replay's machine, as a step does (the context's World is best
    // cleared this way, so its sounds leave the machine they came from).
    void onReplayMachine(const std::function<void()>& f);

private:
    void applyEvent(const RecordedEvent& e);
    void conclude();

    Recording recording_;
    GameContext& c;
    ReplayPlatform machine;
    RandomGenerator random;
    int32_t timing = 0;
    size_t next = 0;
    bool started = false;
    ReplayReport report_;
};

// A game record for a replay without a window: a World, the levels, a recorder and a
// time trial that keeps nothing and traces its track into track (when given).
std::unique_ptr<GameContext> makeReplayContext(FlightTrack* track = nullptr);

// Replays recording headless from start to end, with afterTick seeing the game after
// every tick, and fills track (when given) with the flight's path.
ReplayReport replayRecording(const Recording& recording, FlightTrack* track = nullptr,
                             const std::function<void(size_t tick, const GameContext&)>& afterTick = {});
