// One flight of one level, kept so that handing its clock readings, keys and events back
// to the game's frame step flies it again exactly: the best run of a level flies beside
// the player as a ghost, and a player can attach an odd flight to a bug report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What arrived between two ticks and reached the game, in the order it arrived.
enum class RecordedEventKind : uint8_t {
    Turn = 1,           // the ship turned (mouse or stick): axis 0 = x (pitch), 1 = y (yaw), 2 = z (roll), angle in degrees
    Fire = 2,           // a shot
    DropMine = 3,       // a mine dropped
    Pause = 4,          // the game paused (Escape, focus lost, pad unplugged)
    Resume = 5,         // the game resumed
    EndGame = 6,        // the End Game command
    RadarView = 7,      // the next radar view
    RadarWider = 8,     // radar range doubled
    RadarNarrower = 9,  // radar range halved
    ClockRestart = 10,  // the frame tick was stopped and started again at the clock reading in value (microseconds)
    Timing = 11,        // the timing changed: value 1 = classic 30 Hz timer, 0 = display rate
};

struct RecordedEvent {
    RecordedEventKind kind = RecordedEventKind::Fire;
    uint8_t axis = 0;    // Turn only
    float angle = 0;     // Turn only, kept bit-exact
    uint64_t value = 0;  // ClockRestart: the clock reading; Timing: 0 or 1
};

// The five flight keys the ship polls, as bits of RecordedTick::keys.
constexpr uint8_t kRecordedKeyA = 1 << 0;
constexpr uint8_t kRecordedKeyS = 1 << 1;
constexpr uint8_t kRecordedKeyD = 1 << 2;
constexpr uint8_t kRecordedKeyW = 1 << 3;
constexpr uint8_t kRecordedKeySpace = 1 << 4;
constexpr uint8_t kRecordedKeysAll = 0x1F;

// One call of the game's frame step: the exact clock reading (microseconds of the
// monotonic clock) handed to it, the flight keys the ship polled during it, the events
// that arrived since the tick before, and a 16-bit check of the game as the tick left
// it (see the README), so a replay finds the very tick where it first flies otherwise.
struct RecordedTick {
    uint64_t clock = 0;
    uint8_t keys = 0;
    uint16_t check = 0;
    std::vector<RecordedEvent> events;
};

enum class FlightOutcome : uint8_t { Unfinished = 0, Finished = 1, Lost = 2 };

struct Recording {
    int32_t level = 0;          // level file number
    uint64_t levelHash = 0;     // levelFileHash of the level file's bytes
    uint32_t seed = 0;          // what the level start seeded the random generator with
    uint64_t startClock = 0;    // the frame step's last clock reading when the level started
    uint8_t classicTiming = 0;  // the timing at the start: 1 classic 30 Hz timer, 0 display rate
    int32_t startScore = 0;     // the score and spare ships when the level started
    int32_t startLives = 0;
    FlightOutcome outcome = FlightOutcome::Unfinished;
    double levelTime = 0.0;  // the ship's level time at the finish or loss, in seconds, kept bit-exact
    int32_t points = 0;      // what the level added to the score (0 unless finished)
    std::vector<RecordedTick> ticks;
};

constexpr uint16_t kRecordingFormatVersion = 2;
// Two minutes at 60 frames a second, turning on most frames, take about 90 KB with the
// mouse and 140 KB with a stick; a recording file larger than this is refused unread.
constexpr size_t kMaxRecordingFileBytes = 4 * 1024 * 1024;

// What keeps a recording from being written, in one line; empty when nothing does. The
// reader refuses the same things, so whatever is written can be read back.
std::string recordingProblem(const Recording& recording);
// The bytes of the recording's file; empty, with the problem in *error when one is
// given, when recordingProblem names one.
std::vector<uint8_t> encodeRecording(const Recording& recording, std::string* error = nullptr);
// Reads a recording from size bytes. False, with one line saying why in error and
// recording left as it was, for anything but a whole, sane recording this game reads.
bool decodeRecording(const uint8_t* bytes, size_t size, Recording& recording, std::string& error);
inline bool decodeRecording(const std::vector<uint8_t>& bytes, Recording& recording, std::string& error) {
    return decodeRecording(bytes.data(), bytes.size(), recording, error);
}

enum class RecordingFileRead : uint8_t { Read, Missing, Refused };
// Reads the recording file at path: Missing when there is none (no message), Refused with
// one line in error when it cannot be read, is larger than kMaxRecordingFileBytes or is
// not a sane recording; recording is only changed when the answer is Read.
RecordingFileRead readRecordingFile(const std::string& path, Recording& recording, std::string& error);
// Replaces the file at path with the recording, crash-safe; false with one line in error
// when it cannot be written, and then any earlier file stays whole.
bool writeRecordingFile(const std::string& path, const Recording& recording, std::string& error);

// "<game data folder>/Best Runs/level<N>.zrun", the folder created when missing; empty for
// a level that is not timed or when there is no data folder.
std::string bestRunPath(int32_t level);

// Whether recording is the finished flight of this level file that flew bestTime, bit for
// bit: a ghost is only shown then, so it always crosses the line at the record time.
bool isRecordFlight(const Recording& recording, int32_t level, uint64_t levelHash, double bestTime);
