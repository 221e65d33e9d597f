// Watching a level's best run in the game window: the recording is replayed into the
// window's own record, tick by tick at the chosen speed, with the camera on the recorded
// ship, the panels as they were and the level's music. It can be paused, stepped a tick
// at a time while paused, and played at a quarter, half, once, twice or four times its
// speed. Nothing of the live game changes while it is watched: no record, high score or
// level reached, and no recording is made of it. Ending it puts the game back at its
// main menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "core/replay.h"
#include "persist/recording.h"

class FlightRecorder;
struct TimeTrial;

// A level whose best run can be watched, and how the list of them shows it.
struct WatchChoice {
    int32_t level = 0;
    std::string label;
};
// The levels with a record whose best run is that record's flight, lowest first.
std::vector<WatchChoice> watchableRuns(const GameContext& context);

constexpr int kWatchSpeeds = 5;

class Watching {
public:
    // Watches recording in the window's record, drawing and sounding on shownOn.
    Watching(GameContext& context, Recording recording, Platform& shownOn);
    // The best run of level, read from its file; null, with the reason in error, when
    // there is none to watch.
    static std::unique_ptr<Watching> ofLevel(GameContext& context, int32_t level, Platform& shownOn,
                                             std::string& error);
    // Puts the live game back as it was, at its main menu.
    ~Watching();
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

    // Starts the level of the recording; false, with the reason, when it cannot be replayed.
    bool start(std::string& error);
    // Plays the ticks whose time has come by now (microseconds of the live clock) at the
    // watching speed; only the last of them is drawn.
    void advance(uint64_t now);
    void togglePause(uint64_t now);
    // One tick, while paused.
    void stepOnce();
    void faster();
    void slower();

    bool isPaused() const { return paused; }
    // The run has been played to its last picture, which stays until watching ends.
    bool isOver() const;
    // Nothing moves: paused, or over.
    bool isHolding() const { return paused || isOver(); }
    double speed() const;
    int32_t level() const { return engine.recording().level; }
    // The line over the main view that says what is watched and how.
    std::string statusLine() const;

private:
    void playTick(bool drawn);
    void showStatus();

    GameContext& c;
    ReplayEngine engine;
    // What of the live game the replay takes over, given back at the end.
    int32_t level_, score, lives, radarRange, lastSeconds, lastScore;
    uint64_t lastTick;
    std::unique_ptr<FlightRecorder> recorder;
    std::unique_ptr<TimeTrial> timeTrial;
    std::unique_ptr<TextBox> levelBox, livesBox, scoreBox, timeBox, radarRangeBox;
    bool started = false;
    bool paused = false;
    int speedIndex = 2;
    uint64_t lastReal = 0;
    // Microseconds of the recording's clock watched so far, past its start.
    double watched = 0.0;
};
