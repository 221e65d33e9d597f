/*
 * Builds the recording of one flight tick by tick and computes the check for each tick. Calls run
 * start first, then for each tick beginTick, any turns and endTick, with event collecting whatever
 * arrives between ticks. end sets the outcome, and the recording is done once the current tick
 * closes; takeDone then hands it over. The free functions let game code record through GameContext
 * whether or not a recorder exists or is running.
 */
#include "core/flight_recorder.h"

#include <cstring>
#include <utility>

#include "core/game_context.h"
#include "core/platform.h"
#include "objects/your_ship.h"
#include "persist/level_identity.h"
#include "world/world.h"

namespace {

// The bytes the check covers: the ship's position (3 floats), orientation (4 floats),
// clock and energy (2 doubles) and mines left, then the score, the spare ships, the
// state and the number of objects in the World's active list, less a ghost.
constexpr size_t kCheckedBytes = 3 * 4 + 4 * 4 + 2 * 8 + 4 + 4 * 4;

// Gathers kCheckedBytes (64) bytes in call order; add does not check for room, so the total handed
// to it must stay within 64.
class CheckBytes {
public:
    void add(const void* value, size_t size) {
        // Little-endian, as the game's machines are, and as the README gives it.
        memcpy(bytes + used, value, size);
        used += size;
    }
    // The cast keeps the low 16 bits of the hash of the bytes added so far.
    uint16_t check() const { return uint16_t(levelFileHash(bytes, used)); }

private:
    unsigned char bytes[kCheckedBytes] = {};
    size_t used = 0;
};

struct KeyBit {
    Key key;
    uint8_t bit;
};
// Shift and Control have no bit here, so isFlightKeyIn reports them as not held.
const KeyBit kFlightKeys[] = {
    {Key::A, kRecordedKeyA}, {Key::S, kRecordedKeyS}, {Key::D, kRecordedKeyD},
    {Key::W, kRecordedKeyW}, {Key::Space, kRecordedKeySpace},
};

}  // namespace

void FlightRecorder::start(const Recording& header) {
    flight = header;
    // Only the header's identifying fields are kept; the outcome, totals and ticks of any earlier
    // flight are cleared.
    flight.outcome = FlightOutcome::Unfinished;
    flight.levelTime = 0.0;
    flight.points = 0;
    flight.ticks.clear();
    pending.clear();
    timing_ = header.classicTiming;
    recording_ = true;
    inTick = ending = done = false;
}

void FlightRecorder::stop() {
    recording_ = inTick = ending = done = false;
    flight = Recording{};
    pending.clear();
}

void FlightRecorder::event(const RecordedEvent& e) {
    if (!recording_ || ending) return;
    // A Timing event updates the last known timing, so the next tick's comparison does not record
    // the same change again.
    if (e.kind == RecordedEventKind::Timing) timing_ = uint8_t(e.value);
    pending.push_back(e);
}

void FlightRecorder::beginTick(uint64_t clock, uint8_t keys) {
    if (!recording_ || ending) return;
    RecordedTick& tick = flight.ticks.emplace_back();
    tick.clock = clock;
    tick.keys = keys;
    // The new tick's event list starts empty, so the swap also leaves pending empty for the next
    // gap between ticks.
    tick.events.swap(pending);
    inTick = true;
}

void FlightRecorder::turn(uint8_t axis, float angle) {
    // Turns follow the tick's events, in the order they are applied: pitch, yaw, then roll.
    if (!inTick) return;
    RecordedEvent e;
    e.kind = RecordedEventKind::Turn;
    e.axis = axis;
    e.angle = angle;
    flight.ticks.back().events.push_back(e);
}

void FlightRecorder::endTick(uint16_t check) {
    if (!inTick) return;
    flight.ticks.back().check = check;
    inTick = false;
    // A call to end during this tick only set ending. The recording closes here, so the tick that
    // saw the finish or loss is kept together with its check.
    if (ending) {
        recording_ = false;
        done = true;
    }
}

void FlightRecorder::end(FlightOutcome outcome, double levelTime, int32_t points) {
    // A second end, or one while nothing is recording, is ignored, so the first outcome stands.
    if (!recording_ || ending) return;
    flight.outcome = outcome;
    flight.levelTime = levelTime;
    flight.points = points;
    ending = true;
    // A flight that ends outside a tick (it never does in the game) is done at once.
    if (!inTick) {
        recording_ = false;
        done = true;
    }
}

Recording FlightRecorder::takeDone() {
    if (!done) return Recording{};
    // A second call returns an empty Recording, since done is cleared here.
    done = ending = false;
    pending.clear();
    return std::move(flight);
}

uint16_t flightCheck(const GameContext& c) {
    CheckBytes b;
    Vec3 position;
    AxisAngle orientation{0.0f, 0.0f, 0.0f, 0.0f};
    double clock = 0.0;
    double energy = 0.0;
    int32_t mines = 0;
    // Without a ship, the ship's fields are hashed as zeros.
    if (c.ship != nullptr) {
        position = c.ship->position();
        orientation = c.ship->currentOrientation();
        clock = c.ship->clockSeconds();
        energy = c.ship->currentEnergy();
        mines = c.ship->minesLeft();
    }
    // A ghost is no part of the flight: its replay flies without one.
    uint32_t objects = 0;
    if (c.world != nullptr) {
        for (const Object* o : c.world->activeObjects()) objects += o->category != CategoryGhost ? 1 : 0;
    }
    // The order and width of these adds fix the byte layout the check covers; reordering them or
    // changing a width changes every check value.
    b.add(&position.x, 4);
    b.add(&position.y, 4);
    b.add(&position.z, 4);
    b.add(&orientation.angle, 4);
    b.add(&orientation.x, 4);
    b.add(&orientation.y, 4);
    b.add(&orientation.z, 4);
    b.add(&clock, 8);
    b.add(&energy, 8);
    b.add(&mines, 4);
    b.add(&c.score, 4);
    b.add(&c.lives, 4);
    b.add(&c.state, 4);
    b.add(&objects, 4);
    return b.check();
}

uint8_t polledFlightKeys() {
    Platform& p = platform();
    uint8_t keys = 0;
    for (const KeyBit& k : kFlightKeys) {
        // Example: with A and Space held, the result is kRecordedKeyA | kRecordedKeySpace.
        if (p.isKeyDown(k.key)) keys |= k.bit;
    }
    return keys;
}

bool isFlightKeyIn(uint8_t keys, Key key) {
    for (const KeyBit& k : kFlightKeys) {
        if (k.key == key) return (keys & k.bit) != 0;
    }
    return false;
}

void recordEvent(GameContext& c, RecordedEventKind kind, uint64_t value) {
    // Nothing is recorded without a running recorder, so callers need no check of their own.
    if (c.recorder == nullptr || !c.recorder->isRecording()) return;
    RecordedEvent e;
    e.kind = kind;
    e.value = value;
    c.recorder->event(e);
}

void recordTurn(GameContext& c, uint8_t axis, float angle) {
    // turn itself ignores calls outside a tick, so only the recorder's existence is checked here.
    if (c.recorder != nullptr) c.recorder->turn(axis, angle);
}
