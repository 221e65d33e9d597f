// The recorder of the flight being flown: from the level start to its finish or loss it
// keeps every clock reading the frame step is handed, the flight keys the ship polls,
// and whatever reaches the game between two ticks, where the game applies it, so that
// handing them back to the same functions flies the same flight again.
#pragma once

#include <cstdint>

#include "core/platform.h"
#include "persist/recording.h"

struct GameContext;

class FlightRecorder {
public:
    // Starts a new recording from its header (level, level hash, seed, start clock,
    // timing, score and spare ships); whatever was being recorded is dropped.
    void start(const Recording& header);
    // Drops the recording in progress.
    void stop();
    bool isRecording() const { return recording_; }

    // An event that reached the game; it belongs to the tick that follows.
    void event(const RecordedEvent& e);
    // The start of a tick: the clock reading handed to the frame step and the flight
    // keys held; the events that came since the last tick go with it.
    void beginTick(uint64_t clock, uint8_t keys);
    // A turn the tick applied to the ship.
    void turn(uint8_t axis, float angle);
    // The end of the tick, with the check of the game as it left it.
    void endTick(uint16_t check);
    // The flight has ended in this tick; once the tick ends the recording is done.
    void end(FlightOutcome outcome, double levelTime, int32_t points);
    // The flight's recording, once the tick where it ended is over; empty until then.
    bool isDone() const { return done; }
    Recording takeDone();

    const Recording& current() const { return flight; }
    // The timing the recording last knew: a change is recorded as it is seen.
    uint8_t timing() const { return timing_; }

private:
    Recording flight;
    std::vector<RecordedEvent> pending;
    bool recording_ = false;
    bool inTick = false;
    bool ending = false;
    bool done = false;
    uint8_t timing_ = 0;
};

// The low 16 bits of the FNV-1a hash of the ship's position, orientation, clock, energy
// and mines, the score, the spare ships, the state and the number of active objects, as
// the README lays it out: what a replay compares at every tick.
uint16_t flightCheck(const GameContext& context);

// The flight keys the ship would poll now, as the bits of a recorded tick.
uint8_t polledFlightKeys();
// Whether key is held in a tick's recorded flight keys.
bool isFlightKeyIn(uint8_t keys, Key key);

// What the game hands the recorder of its flight, when one is being recorded. Each
// kind of event is recorded where the game applies it.
void recordEvent(GameContext& context, RecordedEventKind kind, uint64_t value = 0);
void recordTurn(GameContext& context, uint8_t axis, float angle);
