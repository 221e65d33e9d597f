/*
 * Exercises the binary flight recording format. encodeRecording checks a Recording with
 * recordingProblem and turns its header and ticks into bytes; decodeRecording parses and checks
 * bytes and, on refusal, leaves the target Recording exactly as it was and gives a one-line
 * reason. writeRecordingFile and readRecordingFile wrap the two with a temporary file and a 4 MB
 * limit, bestRunPath names one file per level, and isRecordFlight matches a recording against a
 * record time. Helpers build recordings and compare them bit for bit; the tests pin the exact byte
 * layout, cut the file at every length, flip bits in every byte, and feed crafted ticks.
 */
#include "persist/recording.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
// 8 bytes of magic and version, 4 level, 8 hash, 4 seed, 8 start clock, 1 timing, 4 score, 4
// lives, 1 outcome, 8 level time and 4 points make 54, and the 4-byte tick count ends the header
// at 58.
constexpr size_t kHeaderBytes = 58;
constexpr size_t kTickCountOffset = 54;

// memcpy reads the bit pattern without breaking aliasing rules, so -0.0 and 0.0, or two NaNs,
// compare by their bits.
uint32_t bitsOf(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

uint64_t bitsOf(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

// The inverse, used to build the float one step above five sixths.
float floatOfBits(uint32_t b) {
    float f;
    memcpy(&f, &b, sizeof f);
    return f;
}

// A turn carries only its axis and angle; every other kind carries only value.
RecordedEvent turn(uint8_t axis, float angle) {
    RecordedEvent e;
    e.kind = RecordedEventKind::Turn;
    e.axis = axis;
    e.angle = angle;
    return e;
}

RecordedEvent event(RecordedEventKind kind, uint64_t value = 0) {
    RecordedEvent e;
    e.kind = kind;
    e.value = value;
    return e;
}

// clock is an absolute reading; the file stores each tick's step from the previous tick, or from
// startClock for the first.
RecordedTick tick(uint64_t clock, uint8_t keys, std::vector<RecordedEvent> events = {}, uint16_t check = 0) {
    RecordedTick t;
    t.clock = clock;
    t.keys = keys;
    t.check = check;
    t.events = std::move(events);
    return t;
}

// Every field compared bit for bit: a replay must get back the very floats it was handed.
void expectSameRecording(const Recording& a, const Recording& b) {
    // levelTime is compared by its bits too.
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.levelHash, b.levelHash);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.startClock, b.startClock);
    EXPECT_EQ(a.classicTiming, b.classicTiming);
    EXPECT_EQ(a.startScore, b.startScore);
    EXPECT_EQ(a.startLives, b.startLives);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(bitsOf(a.levelTime), bitsOf(b.levelTime));
    EXPECT_EQ(a.points, b.points);
    // ASSERT on the sizes stops the loop below from indexing past the shorter list.
    ASSERT_EQ(a.ticks.size(), b.ticks.size());
    for (size_t i = 0; i < a.ticks.size(); ++i) {
        SCOPED_TRACE("tick index " + std::to_string(i));
        EXPECT_EQ(a.ticks[i].clock, b.ticks[i].clock);
        EXPECT_EQ(a.ticks[i].keys, b.ticks[i].keys);
        EXPECT_EQ(a.ticks[i].check, b.ticks[i].check);
        ASSERT_EQ(a.ticks[i].events.size(), b.ticks[i].events.size());
        for (size_t k = 0; k < a.ticks[i].events.size(); ++k) {
            const RecordedEvent& x = a.ticks[i].events[k];
            const RecordedEvent& y = b.ticks[i].events[k];
            EXPECT_EQ(x.kind, y.kind) << "event " << k;
            EXPECT_EQ(x.axis, y.axis) << "event " << k;
            EXPECT_EQ(bitsOf(x.angle), bitsOf(y.angle)) << "event " << k;
            EXPECT_EQ(x.value, y.value) << "event " << k;
        }
    }
}

// A recording that the decoder must never touch when it refuses something.
Recording sentinel() {
    // Values unlike any default, so a decoder that writes into its target before refusing is
    // caught.
    Recording r;
    r.level = 77;
    r.levelTime = 7.5;
    r.ticks.push_back(tick(5, 3));
    return r;
}

// Every kind of event, every way of storing a turn, counts that fit the flag byte and
// counts that do not, and header fields at their extremes.
Recording everyKindRecording() {
    Recording r;
    r.level = 9999;
    r.levelHash = 0xF00DFACE12345678ull;
    r.seed = 0xFFFFFFFFu;
    r.startClock = 1234567890123ull;
    r.classicTiming = 1;
    r.startScore = -5;
    r.startLives = INT32_MIN;
    r.outcome = FlightOutcome::Finished;
    r.levelTime = 83.26666666666667;
    r.points = INT32_MAX;
    uint64_t clock = r.startClock;
    // A first tick at the start clock has a zero step; the check is at its largest.
    r.ticks.push_back(tick(clock, 0, {}, 0xFFFF));
    // Whole sixths take the short form; 0.1, -0.0 and the smallest denormal need the full float.
    r.ticks.push_back(tick(clock += 16667, kRecordedKeyW,
                           {turn(0, 5.0f / 6.0f), turn(1, -1.0f / 6.0f), turn(2, 0.0f), turn(0, -0.0f),
                            turn(1, 0.1f), turn(2, std::numeric_limits<float>::denorm_min())},
                           0x0102));
    r.ticks.push_back(tick(clock += 33333, kRecordedKeysAll,
                           {turn(0, 1e30f), turn(1, -3000.0f / 6.0f), turn(2, float(1 << 21)),
                            turn(0, -float(1 << 20))}));
    std::vector<RecordedEvent> each;
    // Kinds 2 to 9 are the plain events; the layout test shows 1 as a turn, 10 as ClockRestart and
    // 11 as Timing.
    for (uint8_t kind = 2; kind <= 9; ++kind) each.push_back(event(RecordedEventKind(kind)));
    each.push_back(event(RecordedEventKind::ClockRestart, clock + 1));
    // UINT64_MAX takes the longest variable-length number, ten bytes.
    each.push_back(event(RecordedEventKind::ClockRestart, UINT64_MAX));
    each.push_back(event(RecordedEventKind::Timing, 0));
    each.push_back(event(RecordedEventKind::Timing, 1));
    r.ticks.push_back(tick(clock += 1, kRecordedKeyA | kRecordedKeySpace, each));
    // Exactly as many events as the flag byte counts by itself, then one more.
    r.ticks.push_back(tick(clock, kRecordedKeyD, std::vector<RecordedEvent>(6, event(RecordedEventKind::Fire)), 0x8000));
    r.ticks.push_back(
        tick(clock, kRecordedKeyS, std::vector<RecordedEvent>(7, event(RecordedEventKind::DropMine)), 0x00FF));
    // 300 events need a multi-byte extra count, and a step of 2^40 a long step number.
    r.ticks.push_back(tick(clock += (uint64_t(1) << 40), 0, std::vector<RecordedEvent>(300, turn(1, 0.5f))));
    // The last tick steps the clock to its largest reading.
    r.ticks.push_back(tick(UINT64_MAX, kRecordedKeyW));
    return r;
}

// Fails the calling test if encoding reports an error or gives nothing.
Bytes encoded(const Recording& r) {
    std::string error;
    Bytes bytes = encodeRecording(r, &error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

TEST(RecordingTest, EveryEventKindAndEveryFieldComesBackBitForBit) {
    const Recording original = everyKindRecording();
    const Bytes bytes = encoded(original);
    Recording back;
    std::string error;
    ASSERT_TRUE(decodeRecording(bytes, back, error)) << error;
    EXPECT_EQ(error, "");
    expectSameRecording(back, original);
    // Writing what was read gives the same file.
    EXPECT_EQ(encoded(back), bytes);
}

TEST(RecordingTest, TheHeaderAndATickAreLaidOutAsTheReadmeDescribes) {
    Recording r;
    r.level = 3;
    r.levelHash = 0x0102030405060708ull;
    r.seed = 0xA1B2C3D4u;
    r.startClock = 1000;
    r.classicTiming = 1;
    r.startScore = -2;
    r.startLives = 3;
    r.outcome = FlightOutcome::Finished;
    r.levelTime = 23.5;
    r.points = 1200;
    r.ticks.push_back(tick(1000 + 16667, kRecordedKeyW,
                           {turn(1, 5.0f / 6.0f), turn(2, 0.1f), event(RecordedEventKind::ClockRestart, 300),
                            event(RecordedEventKind::Timing, 1), event(RecordedEventKind::Fire)},
                           0xBEEF));
    // Multi-byte header fields are little-endian and the level time is an IEEE double.
    const Bytes expected = {
        'Z', 'R', 'V', 'R', 'U', 'N', 2, 0,                // magic, format version 2
        3, 0, 0, 0,                                        // level
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,    // level hash
        0xD4, 0xC3, 0xB2, 0xA1,                            // seed
        0xE8, 0x03, 0, 0, 0, 0, 0, 0,                      // start clock
        1,                                                 // classic timing
        0xFE, 0xFF, 0xFF, 0xFF,                            // start score
        3, 0, 0, 0,                                        // start lives
        1,                                                 // finished
        0, 0, 0, 0, 0, 0x80, 0x37, 0x40,                   // 23.5 seconds
        0xB0, 0x04, 0, 0,                                  // points
        1, 0, 0, 0,                                        // one tick
        0x08 | (5 << 5),                                   // W held, five events
        0x9B, 0x82, 0x01,                                  // 16667 microseconds later
        0xEF, 0xBE,                                        // the check
        1, 0x81, 10,                                       // yaw by five sixths of a degree
        1, 2, 0xCD, 0xCC, 0xCC, 0x3D,                      // roll by the float 0.1
        10, 0xAC, 0x02,                                    // clock restarted at 300
        11, 1,                                             // classic timing
        2,                                                 // a shot
    };
    EXPECT_EQ(encoded(r), expected);
}

struct FlightShape {
    const char* name;
    // Mouse turns are whole sixths and take the short form; stick turns are any float and take the
    // full one.
    bool mouse;  // turns in whole pixels, else a stick's turns of any size
};

// About two minutes at 60 frames a second, turning on nine ticks in ten, two or three
// times a tick, with a little jitter in the frame times as on a real display.
Recording longFlight(const FlightShape& shape) {
    // A fixed seed makes the flight, and so the printed size, the same on every run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pixels(-40, 40);
    std::uniform_int_distribution<int> jitter(-400, 400);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_real_distribution<float> stick(-3.0f, 3.0f);
    Recording r;
    r.level = 15;
    r.startClock = 5000000;
    r.outcome = FlightOutcome::Finished;
    r.levelTime = 120.0;
    uint64_t clock = r.startClock;
    // 7200 ticks; frame times vary by up to 400 microseconds either way.
    for (int i = 0; i < 120 * 60; ++i) {
        clock += uint64_t(16667 + jitter(random));
        RecordedTick t;
        t.clock = clock;
        t.keys = uint8_t(kRecordedKeyW | (percent(random) < 10 ? kRecordedKeyA : 0));
        // Random checks give the encoder nothing to shrink.
        t.check = uint16_t(random());
        if (percent(random) < 90) {
            const int turns = 2 + percent(random) % 2;
            for (int k = 0; k < turns; ++k) {
                const uint8_t axis = uint8_t(k % 2);
                // Pixel counts from -40 to 40 give sixths that fit one byte once stored as 2n or
                // -2n-1.
                const float angle = shape.mouse ? float(pixels(random)) / 6.0f : stick(random);
                t.events.push_back(turn(axis, angle));
            }
        }
        if (i % 30 == 0) t.events.push_back(event(RecordedEventKind::Fire));
        r.ticks.push_back(std::move(t));
    }
    return r;
}

TEST(RecordingTest, ALongFlightOfTheLongestLevelStaysWellUnder200Kilobytes) {
    const FlightShape kShapes[] = {{"mouse", true}, {"stick", false}};
    for (const auto& shape : kShapes) {
        const Recording flight = longFlight(shape);
        const Bytes bytes = encoded(flight);
        std::cout << "two minutes at 60 frames a second, " << shape.name << " turning: " << bytes.size()
                  << " bytes\n";
        // Also stores the size as a property in the test's XML report.
        RecordProperty(std::string(shape.name) + "_bytes", int(bytes.size()));
        EXPECT_LT(bytes.size(), 200u * 1024u) << shape.name;
        Recording back;
        std::string error;
        ASSERT_TRUE(decodeRecording(bytes, back, error)) << error;
        expectSameRecording(back, flight);
    }
}

// Where tick k (counted from 0) ends in the file: the bytes of the first k + 1 ticks.
std::vector<size_t> tickEnds(const Recording& r) {
    std::vector<size_t> ends;
    Recording part = r;
    for (size_t k = 0; k < r.ticks.size(); ++k) {
        part.ticks.assign(r.ticks.begin(), r.ticks.begin() + long(k + 1));
        ends.push_back(encoded(part).size());
    }
    return ends;
}

TEST(RecordingTest, AFileCutAnywhereIsRefusedWithWhereItEnds) {
    const Recording original = everyKindRecording();
    const Bytes whole = encoded(original);
    const std::vector<size_t> ends = tickEnds(original);
    ASSERT_EQ(ends.back(), whole.size());
    // Every length from 0 up to one byte short of the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // A buffer of exactly the cut's size, so any read past it is caught by the sanitizers.
        const Bytes prefix(whole.begin(), whole.begin() + long(cut));
        Recording r = sentinel();
        std::string error;
        ASSERT_FALSE(decodeRecording(prefix, r, error));
        expectSameRecording(r, sentinel());
        if (cut == 0) {
            EXPECT_EQ(error, "the recording is empty");
        } else if (cut < kHeaderBytes) {
            EXPECT_EQ(error, "the recording ends inside its header");
        } else if (original.ticks.size() > (cut - kHeaderBytes) / 4) {
            EXPECT_EQ(error.rfind("the recording counts 8 ticks, more than the ", 0), 0u) << error;
        } else {
            size_t inside = 0;
            while (ends[inside] <= cut) ++inside;
            // A tick whose events no longer fit says so as soon as it has counted them.
            const std::string tickName = "tick " + std::to_string(inside + 1);
            if (error.rfind(tickName + " counts more events than the ", 0) != 0) {
                EXPECT_EQ(error, "the recording ends inside " + tickName);
            }
        }
    }
}

TEST(RecordingTest, AChangedByteIsReportedOrReadAsASaneRecording) {
    const Bytes whole = encoded(everyKindRecording());
    int refused = 0, read = 0;
    for (size_t at = 0; at < whole.size(); ++at) {
        // Flips the lowest bit, a middle bit, the top bit and all eight bits.
        for (uint8_t mask : {uint8_t(0x01), uint8_t(0x40), uint8_t(0x80), uint8_t(0xFF)}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(mask));
            Bytes changed = whole;
            changed[at] ^= mask;
            Recording r = sentinel();
            std::string error;
            if (decodeRecording(changed, r, error)) {
                ++read;
                // Whatever was read can be written and read back to the same flight.
                EXPECT_EQ(recordingProblem(r), "");
                Recording again;
                ASSERT_TRUE(decodeRecording(encoded(r), again, error)) << error;
                expectSameRecording(again, r);
            } else {
                ++refused;
                EXPECT_FALSE(error.empty());
                // The reason must fit on one line.
                EXPECT_EQ(error.find('\n'), std::string::npos);
                expectSameRecording(r, sentinel());
            }
        }
    }
    // Both outcomes occur, so the test cannot pass by refusing everything or by accepting
    // everything.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

// Three short ticks at known places:
//   58-61 tick 1: no keys, 100 microseconds, check at 60
//   62-68 tick 2: one event, a pitch turn of one sixth (kind at 66, form at 67, sixths at 68)
//   69-76 tick 3: two events, Timing 1 (kind at 73, value at 74), then ClockRestart
Recording threeTicks() {
    // 58 header bytes plus ticks of 4, 7 and 8 bytes give the 77 checked below.
    Recording r;
    r.level = 2;
    r.startClock = 1000;
    r.ticks.push_back(tick(1100, 0));
    r.ticks.push_back(tick(1200, 0, {turn(0, 1.0f / 6.0f)}));
    r.ticks.push_back(
        tick(1300, 0, {event(RecordedEventKind::Timing, 1), event(RecordedEventKind::ClockRestart, 5)}));
    return r;
}

// The header of threeTicks with another tick count, and the given ticks after it.
Bytes withTicks(uint32_t count, const Bytes& ticks) {
    Recording r = threeTicks();
    r.ticks.clear();
    Bytes bytes = encoded(r);
    for (int i = 0; i < 4; ++i) bytes[kTickCountOffset + size_t(i)] = uint8_t(count >> (8 * i));
    bytes.insert(bytes.end(), ticks.begin(), ticks.end());
    return bytes;
}

struct PatchCase {
    size_t at;
    std::vector<uint8_t> value;
    std::string message;
};

TEST(RecordingTest, AChangedHeaderOrTickIsRefusedWithWhatIsWrongWithIt) {
    const Bytes base = encoded(threeTicks());
    ASSERT_EQ(base.size(), 77u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    uint8_t nanBytes[8];
    memcpy(nanBytes, &nan, 8);
    // Each case overwrites bytes of the 77-byte file at an offset from the map above threeTicks.
    const PatchCase kCases[] = {
        {0, {'X'}, "not a Zarvik recording"},
        {5, {'n'}, "not a Zarvik recording"},
        {6, {7, 0}, "recording of format version 7, newer than this game reads"},
        {6, {0, 1}, "recording of format version 256, newer than this game reads"},
        {6, {0, 0}, "recording of format version 0, which no game wrote"},
        {8, {0, 0, 0, 0}, "the recording is of level 0; timed levels are 1 to 9999"},
        {8, {0xFF, 0xFF, 0xFF, 0xFF}, "the recording is of level -1; timed levels are 1 to 9999"},
        {8, {0x10, 0x27, 0, 0}, "the recording is of level 10000; timed levels are 1 to 9999"},
        {32, {2}, "the recording starts with timing 2, neither 0 nor 1"},
        {41, {3}, "the recording ends with unknown outcome 3"},
        {42, std::vector<uint8_t>(nanBytes, nanBytes + 8), "the recording's level time is negative or not a number"},
        {42, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}, "the recording's level time is negative or not a number"},
        {42, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, "the recording's level time is negative or not a number"},
        {54, {4, 0, 0, 0}, "the recording ends inside tick 4"},
        {54, {2, 0, 0, 0}, "the recording has 8 bytes after its last tick"},
        {54, {6, 0, 0, 0}, "the recording counts 6 ticks, more than the 19 bytes after its header can hold"},
        {54, {0xFF, 0xFF, 0xFF, 0xFF},
         "the recording counts 4294967295 ticks, more than the 19 bytes after its header can hold"},
        {66, {0}, "tick 2 holds an event of unknown kind 0"},
        {66, {12}, "tick 2 holds an event of unknown kind 12"},
        {66, {200}, "tick 2 holds an event of unknown kind 200"},
        {67, {0x44}, "tick 2 holds a turn of unknown form 0x44"},
        {67, {0x83}, "tick 2 turns about unknown axis 3"},
        {74, {2}, "tick 3 sets the timing to 2, neither 0 nor 1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.message);
        Bytes bytes = base;
        ASSERT_LE(c.at + c.value.size(), bytes.size());
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + long(c.at));
        Recording r = sentinel();
        std::string error;
        EXPECT_FALSE(decodeRecording(bytes, r, error));
        EXPECT_EQ(error, c.message);
        expectSameRecording(r, sentinel());
    }

    // A single extra byte gets the singular in the message.
    Bytes longer = base;
    longer.push_back(0);
    std::string error;
    Recording r;
    EXPECT_FALSE(decodeRecording(longer, r, error));
    EXPECT_EQ(error, "the recording has 1 byte after its last tick");
}

TEST(RecordingTest, HostileNumbersInsideATickAreRefusedBeforeAnythingIsSetAsideForThem) {
    struct TickCase {
        std::vector<uint8_t> tick;
        std::string message;
    };
    // Each tick starts with a flag byte, a one-byte step of 1 and two check bytes; an event takes
    // at least one byte, so an event count is compared with the bytes left before room is made for
    // it, and adding 7 to the largest extra count must not wrap.
    const TickCase kCases[] = {
        // Seven or more events, and a count of 2^64 - 1 - 7 more.
        {{0xE0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         "tick 1 counts more events than the 0 bytes left in the recording can hold"},
        {{0xE0, 1, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 2, 2, 2},
         "tick 1 counts more events than the 3 bytes left in the recording can hold"},
        // Eight events in seven bytes.
        {{0xE0, 1, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2},
         "tick 1 counts more events than the 7 bytes left in the recording can hold"},
        {{0xC0, 1, 0, 0, 2, 2, 2, 2, 2}, "the recording ends inside tick 1"},
        // The check cut short after a step of two bytes.
        {{0x00, 0x81, 0x01, 0}, "the recording ends inside tick 1"},
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, "tick 1 holds a number longer than 64 bits"},
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00}, "tick 1 holds a number longer than 64 bits"},
        {{0x20, 1, 0, 0, 10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
         "tick 1 holds a number longer than 64 bits"},
        // A step that carries the clock past the largest reading it can hold.
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         "the clock runs past its largest reading at tick 1"},
        {{0x20, 1, 0, 0, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x10}, "tick 1 turns by an angle out of range"},
        {{0x20, 1, 0, 0, 1, 0x02, 0x00, 0x00, 0xC0, 0x7F}, "tick 1 turns by an angle that is not a number"},
        {{0x20, 1, 0, 0, 1, 0x02, 0x00, 0x00, 0x80, 0xFF}, "tick 1 turns by an angle that is not a number"},
        {{0x20, 1, 0, 0, 1, 0x82}, "the recording ends inside tick 1"},
        {{0x20, 1, 0, 0, 1, 0x02, 0x00, 0x00, 0x80}, "the recording ends inside tick 1"},
        {{0x20, 1, 0, 0, 11}, "the recording ends inside tick 1"},
        {{0x20, 1, 0, 0, 10, 0x80}, "the recording ends inside tick 1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.message);
        Recording r = sentinel();
        std::string error;
        EXPECT_FALSE(decodeRecording(withTicks(1, c.tick), r, error));
        EXPECT_EQ(error, c.message);
        expectSameRecording(r, sentinel());
    }
}

TEST(RecordingTest, TheLargestStepAndTheLargestTurnsThatFitAreRead) {
    struct ReadCase {
        std::vector<uint8_t> tick;
        uint64_t clock;
        float angle;
    };
    // Each tick holds one step byte of 1 unless it says otherwise, so the clock is 1001.
    const ReadCase kCases[] = {
        // A step up to the largest reading, from the start clock of 1000.
        {{0x00, 0x97, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0}, UINT64_MAX, 0.0f},
        {{0x20, 1, 0, 0, 1, 0x80, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, 1001, float(INT32_MAX) / 6.0f},
        {{0x20, 1, 0, 0, 1, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 1001, float(INT32_MIN) / 6.0f},
        {{0x20, 1, 0, 0, 1, 0x02, 0xFF, 0xFF, 0x7F, 0x7F}, 1001, std::numeric_limits<float>::max()},
    };
    for (const auto& c : kCases) {
        Recording r;
        std::string error;
        ASSERT_TRUE(decodeRecording(withTicks(1, c.tick), r, error)) << error;
        ASSERT_EQ(r.ticks.size(), 1u);
        EXPECT_EQ(r.ticks[0].clock, c.clock);
        if (!r.ticks[0].events.empty()) {
            EXPECT_EQ(bitsOf(r.ticks[0].events[0].angle), bitsOf(c.angle));
        }
    }
}

TEST(RecordingTest, ARecordingTheReaderWouldRefuseIsNotWritten) {
    struct ProblemCase {
        const char* message;
        void (*spoil)(Recording&);
    };
    // recordingProblem is the check shared by encoding and writing; each case breaks one rule of a
    // valid threeTicks.
    const ProblemCase kCases[] = {
        {"the recording is of level 0; timed levels are 1 to 9999", [](Recording& r) { r.level = 0; }},
        {"the recording starts with timing 2, neither 0 nor 1", [](Recording& r) { r.classicTiming = 2; }},
        {"the recording ends with unknown outcome 3", [](Recording& r) { r.outcome = FlightOutcome(3); }},
        {"the recording's level time is negative or not a number", [](Recording& r) { r.levelTime = -0.001; }},
        {"the recording's level time is negative or not a number",
         [](Recording& r) { r.levelTime = std::numeric_limits<double>::infinity(); }},
        {"the clock runs backwards at tick 1", [](Recording& r) { r.ticks[0].clock = r.startClock - 1; }},
        {"the clock runs backwards at tick 3", [](Recording& r) { r.ticks[2].clock = r.ticks[1].clock - 1; }},
        {"tick 2 holds keys 0x20 beyond the five flight keys", [](Recording& r) { r.ticks[1].keys = 0x20; }},
        {"tick 2 holds an event of unknown kind 200",
         [](Recording& r) { r.ticks[1].events[0].kind = RecordedEventKind(200); }},
        {"tick 2 holds an event of unknown kind 0", [](Recording& r) { r.ticks[1].events[0].kind = RecordedEventKind(0); }},
        {"tick 2 turns about unknown axis 3", [](Recording& r) { r.ticks[1].events[0].axis = 3; }},
        {"tick 2 turns by an angle that is not a number",
         [](Recording& r) { r.ticks[1].events[0].angle = std::numeric_limits<float>::quiet_NaN(); }},
        {"tick 2 turns by an angle that is not a number",
         [](Recording& r) { r.ticks[1].events[0].angle = -std::numeric_limits<float>::infinity(); }},
        {"tick 3 sets the timing to 2, neither 0 nor 1", [](Recording& r) { r.ticks[2].events[0].value = 2; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.message);
        Recording r = threeTicks();
        c.spoil(r);
        EXPECT_EQ(recordingProblem(r), c.message);
        std::string error;
        // With an error pointer the encoder gives no bytes and the reason; without one it still
        // gives no bytes.
        EXPECT_TRUE(encodeRecording(r, &error).empty());
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(encodeRecording(r).empty());
    }
    EXPECT_EQ(recordingProblem(threeTicks()), "");
}

TEST(RecordingTest, OnlyTheFieldsOfAnEventsKindAreKept) {
    Recording r = threeTicks();
    // Fire is given a value, axis and angle it does not use, and ClockRestart an axis.
    RecordedEvent fire = event(RecordedEventKind::Fire, 99);
    fire.axis = 2;
    fire.angle = 4.0f;
    RecordedEvent restart = event(RecordedEventKind::ClockRestart, 7);
    restart.axis = 1;
    r.ticks[0].events = {fire, restart};
    Recording back;
    std::string error;
    ASSERT_TRUE(decodeRecording(encoded(r), back, error)) << error;
    ASSERT_EQ(back.ticks[0].events.size(), 2u);
    EXPECT_EQ(back.ticks[0].events[0].kind, RecordedEventKind::Fire);
    // Fields outside an event's kind are not stored and come back as zero.
    EXPECT_EQ(back.ticks[0].events[0].value, 0u);
    EXPECT_EQ(back.ticks[0].events[0].axis, 0);
    EXPECT_EQ(bitsOf(back.ticks[0].events[0].angle), bitsOf(0.0f));
    EXPECT_EQ(back.ticks[0].events[1].value, 7u);
    EXPECT_EQ(back.ticks[0].events[1].axis, 0);
}

TEST(RecordingTest, MouseTurnsTakeThreeBytesAndEveryOtherAngleKeepsItsFourBytes) {
    struct AngleCase {
        float angle;
        size_t bytes;  // of the whole event
    };
    // Three bytes are kind, form and one byte of sixths; six are kind, form and the float. -0.0
    // takes the float form, because zero sixths read back as +0.0; 64 sixths are stored as 128,
    // which needs two bytes.
    const AngleCase kCases[] = {
        {1.0f / 6.0f, 3},
        {-63.0f / 6.0f, 3},
        {64.0f / 6.0f, 4},
        {0.0f, 3},
        {-0.0f, 6},
        {0.1f, 6},
        {floatOfBits(bitsOf(5.0f / 6.0f) + 1), 6},
        {float(1 << 20), 6},
        {-float(1 << 20), 6},
        {float(1 << 21), 6},
    };
    Recording empty = threeTicks();
    empty.ticks.assign(1, tick(1100, 0));
    // Subtracting the size with no events isolates one event's bytes; one event still fits the
    // flag byte's own count, so no count byte is added.
    const size_t without = encoded(empty).size();
    for (const auto& c : kCases) {
        Recording r = empty;
        r.ticks[0].events = {turn(1, c.angle)};
        const Bytes bytes = encoded(r);
        EXPECT_EQ(bytes.size() - without, c.bytes) << "angle " << c.angle;
        Recording back;
        std::string error;
        ASSERT_TRUE(decodeRecording(bytes, back, error)) << error;
        EXPECT_EQ(bitsOf(back.ticks[0].events[0].angle), bitsOf(c.angle)) << "angle " << c.angle;
    }
}

class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zarvik_runs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/level2.zrun";
    }
    // Removes the folder with any file or leftover temporary folder in it.
    void TearDown() override { fs::remove_all(folder); }

    Bytes fileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;
    std::string path;
};

TEST_F(RecordingFileTest, AWrittenRecordingReadsBackWhole) {
    const Recording original = everyKindRecording();
    std::string error;
    ASSERT_TRUE(writeRecordingFile(path, original, error)) << error;
    EXPECT_EQ(fileBytes(), encoded(original));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    Recording back;
    EXPECT_EQ(readRecordingFile(path, back, error), RecordingFileRead::Read);
    expectSameRecording(back, original);
}

TEST_F(RecordingFileTest, AMissingFileIsMissingAndABrokenOneIsRefusedWithItsReason) {
    std::string error;
    Recording r = sentinel();
    EXPECT_EQ(readRecordingFile(path, r, error), RecordingFileRead::Missing);
    EXPECT_EQ(readRecordingFile("", r, error), RecordingFileRead::Missing);
    EXPECT_EQ(error, "");

    // Only the six magic bytes, so the header is cut short.
    std::ofstream(path) << "ZRVRUN";
    EXPECT_EQ(readRecordingFile(path, r, error), RecordingFileRead::Refused);
    EXPECT_EQ(error, "the recording ends inside its header");

    // Opening the folder itself fails, and the system's reason is appended to the message.
    EXPECT_EQ(readRecordingFile(folder, r, error), RecordingFileRead::Refused);
    EXPECT_EQ(error, "the recording cannot be read: Is a directory");
    expectSameRecording(r, sentinel());
}

TEST_F(RecordingFileTest, AFileLargerThanARecordingCanBeIsRefusedUnread) {
    struct SizeCase {
        size_t size;
        std::string message;
    };
    // A file of the largest size is read (and found not to be a recording); one byte more is not.
    const SizeCase kCases[] = {
        {kMaxRecordingFileBytes, "not a Zarvik recording"},
        {kMaxRecordingFileBytes + 1, "the recording is larger than 4 MB and is not read"},
        {size_t(1) << 40, "the recording is larger than 4 MB and is not read"},
    };
    for (const auto& c : kCases) {
        // A sparse file: its size costs no disk.
        { std::ofstream(path, std::ios::trunc); }
        fs::resize_file(path, c.size);
        Recording r = sentinel();
        std::string error;
        // The size alone decides: the largest allowed file is read and refused by its content,
        // larger ones unread.
        EXPECT_EQ(readRecordingFile(path, r, error), RecordingFileRead::Refused) << c.size;
        EXPECT_EQ(error, c.message);
        expectSameRecording(r, sentinel());
    }
}

TEST_F(RecordingFileTest, AFailedWriteKeepsTheEarlierRecordingWhole) {
    const Recording first = threeTicks();
    std::string error;
    ASSERT_TRUE(writeRecordingFile(path, first, error)) << error;
    const Bytes before = fileBytes();

    // A folder squatting on the temporary name makes the write fail at its first step.
    fs::create_directory(path + ".tmp");
    EXPECT_FALSE(writeRecordingFile(path, everyKindRecording(), error));
    EXPECT_EQ(error, "the recording could not be written");
    EXPECT_EQ(fileBytes(), before);

    // A recording the reader would refuse never reaches the disk.
    fs::remove(path + ".tmp");
    Recording bad = everyKindRecording();
    bad.level = 0;
    EXPECT_FALSE(writeRecordingFile(path, bad, error));
    EXPECT_EQ(error, "the recording is of level 0; timed levels are 1 to 9999");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // An empty path is refused before anything is written.
    EXPECT_FALSE(writeRecordingFile("", first, error));
    EXPECT_EQ(error, "there is no folder to keep the recording in");
}

TEST_F(RecordingFileTest, ARecordingLargerThanTheReaderTakesIsNotWritten) {
    Recording huge = threeTicks();
    // Every tick at least four bytes: just over the largest file in ticks alone.
    huge.ticks.assign(kMaxRecordingFileBytes / 4, tick(1000, 0));
    std::string error;
    EXPECT_FALSE(writeRecordingFile(path, huge, error));
    EXPECT_EQ(error, "the recording takes " + std::to_string(kHeaderBytes + kMaxRecordingFileBytes) +
                         " bytes, more than the 4 MB a recording file may hold");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RecordingFileTest, BestRunsLiveOneFilePerLevelInTheGameDataFolder) {
    // bestRunPath builds its path under XDG_DATA_HOME and creates the Best Runs folder as it goes.
    ScopedEnv data("XDG_DATA_HOME", (folder + "/data").c_str());
    const std::string runs = folder + "/data/com.Quellen.Zarvik/Best Runs";
    EXPECT_EQ(bestRunPath(3), runs + "/level3.zrun");
    EXPECT_TRUE(fs::is_directory(runs));
    EXPECT_EQ(bestRunPath(9999), runs + "/level9999.zrun");
    // Levels outside 1 to 9999 get no path.
    for (int32_t level : {0, -1, 10000}) EXPECT_EQ(bestRunPath(level), "") << "level " << level;

    std::string error;
    Recording r = threeTicks();
    ASSERT_TRUE(writeRecordingFile(bestRunPath(r.level), r, error)) << error;
    Recording back;
    EXPECT_EQ(readRecordingFile(runs + "/level2.zrun", back, error), RecordingFileRead::Read);
}

TEST(RecordFlightTest, OnlyTheFinishedFlightOfTheRecordTimeOnTheSameLevelFileIsTheRecordFlight) {
    Recording r = threeTicks();
    r.outcome = FlightOutcome::Finished;
    r.levelHash = 0xABCD;
    r.levelTime = 23.45;
    struct FlightCase {
        int32_t level;
        uint64_t hash;
        double time;
        FlightOutcome outcome;
        bool isRecord;
    };
    // A record flight needs the same level, the same level hash, exactly the same time and a
    // finished outcome; a time one step lower, another hash or another outcome each fail.
    const FlightCase kCases[] = {
        {2, 0xABCD, 23.45, FlightOutcome::Finished, true},
        {3, 0xABCD, 23.45, FlightOutcome::Finished, false},
        {2, 0xABCE, 23.45, FlightOutcome::Finished, false},
        {2, 0xABCD, std::nextafter(23.45, 0.0), FlightOutcome::Finished, false},
        {2, 0xABCD, 23.45, FlightOutcome::Lost, false},
        {2, 0xABCD, 23.45, FlightOutcome::Unfinished, false},
    };
    for (const auto& c : kCases) {
        r.outcome = c.outcome;
        EXPECT_EQ(isRecordFlight(r, c.level, c.hash, c.time), c.isRecord)
            << "level " << c.level << " hash " << c.hash << " outcome " << int(c.outcome);
    }
}

}  // namespace
