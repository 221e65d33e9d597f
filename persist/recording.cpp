// The recording file. Little-endian throughout; "varint" is an unsigned number in groups
// of seven bits, lowest first, the top bit of a byte set when another follows.
//
//   header, 58 bytes:
//     "ZRVRUN", format version (u16), level (i32), level hash (u64), seed (u32),
//     start clock (u64), classic timing (u8), start score (i32), start lives (i32),
//     outcome (u8), level time (the 8 bytes of the double), points (i32), ticks (u32)
//   each tick:
//     flag byte: bits 0-4 the flight keys, bits 5-7 the number of events (7: seven or
//       more, and a varint of the number less seven follows the check)
//     the clock step from the previous tick's reading (the start clock for the first), varint
//     the check of the game after the tick (u16)
//     the events: a kind byte, then
//       Turn: a form byte, the axis in bits 0-1 and bit 7 set when the angle follows as a
//         zigzag varint of sixths of a degree, clear when it follows as the float's 4 bytes
//       ClockRestart: the clock reading, varint
//       Timing: one byte, 0 or 1
//       every other kind: nothing
//
// A mouse turns the ship by a sixth of a degree a pixel, so nearly every turn fits in
// three bytes and a flight of most ticks turning two or three ways stays small.
#include "persist/recording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "persist/data_folder.h"
#include "persist/level_identity.h"
#include "persist/safe_file.h"

namespace {

constexpr char kMagic[] = "ZRVRUN";
constexpr size_t kMagicBytes = sizeof kMagic - 1;
constexpr size_t kHeaderBytes = 58;
constexpr char kBestRunsFolder[] = "Best Runs";

// The events a flag byte can count itself; its largest count says more follow.
constexpr unsigned kFlagKeysMask = 0x1F;
constexpr unsigned kFlagCountShift = 5;
constexpr size_t kInlineEventCount = 7;
// A tick is at least its flag byte, one byte of clock step and its check; an event at
// least its kind.
constexpr size_t kCheckBytes = 2;
constexpr size_t kMinTickBytes = 2 + kCheckBytes;
constexpr size_t kMinEventBytes = 1;

constexpr uint8_t kTurnAxisMask = 0x03;
constexpr uint8_t kTurnInSixths = 0x80;
constexpr uint8_t kTurnKnownFormBits = kTurnAxisMask | kTurnInSixths;
constexpr float kSixthsPerDegree = 6.0f;
// No mouse moves a million degrees in one motion: a larger turn keeps its float.
constexpr float kMaxTurnInSixthsDegrees = 1 << 20;
constexpr int kTurnAxes = 3;
constexpr uint64_t kVarintMaxBytes = 10;

constexpr size_t kReadChunkBytes = 64 * 1024;

bool isKnownKind(uint8_t kind) {
    return kind >= uint8_t(RecordedEventKind::Turn) && kind <= uint8_t(RecordedEventKind::Timing);
}

uint32_t floatBits(float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The angle as a whole number of sixths of a degree when that number gives back exactly
// the same float; false when the float itself must be kept.
bool turnInSixths(float angle, int32_t& sixths) {
    if (!(std::fabs(angle) <= kMaxTurnInSixthsDegrees)) return false;
    const int32_t k = int32_t(std::lrint(double(angle) * kSixthsPerDegree));
    if (floatBits(float(k) / kSixthsPerDegree) != floatBits(angle)) return false;
    sixths = k;
    return true;
}

// Ticks are counted from 1 in what the reader says, as a player counts them.
std::string tickText(size_t index) { return "tick " + std::to_string(index + 1); }

std::string largestFileText() { return std::to_string(kMaxRecordingFileBytes >> 20) + " MB"; }

std::string bytesText(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

class Writer {
public:
    std::vector<uint8_t> bytes;

    void byte(uint8_t b) { bytes.push_back(b); }
    void fixed(uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void varint(uint64_t value) {
        while (value >= 0x80) {
            bytes.push_back(uint8_t(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(uint8_t(value));
    }
};

enum class ReadStatus { Fine, Ended, TooLong };

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : at(bytes), left(size) {}

    size_t remaining() const { return left; }
    bool byte(uint8_t& b) {
        if (left == 0) return false;
        b = *at++;
        --left;
        return true;
    }
    bool fixed(uint64_t& value, int count) {
        if (left < size_t(count)) return false;
        value = 0;
        for (int i = 0; i < count; ++i) value |= uint64_t(at[i]) << (8 * i);
        at += count;
        left -= size_t(count);
        return true;
    }
    ReadStatus varint(uint64_t& value) {
        value = 0;
        for (uint64_t i = 0; i < kVarintMaxBytes; ++i) {
            uint8_t b;
            if (!byte(b)) return ReadStatus::Ended;
            const uint64_t part = b & 0x7F;
            // The tenth byte holds the last bit of a 64-bit number and nothing more.
            if (i == kVarintMaxBytes - 1 && part > 1) return ReadStatus::TooLong;
            value |= part << (7 * i);
            if ((b & 0x80) == 0) return ReadStatus::Fine;
        }
        return ReadStatus::TooLong;
    }

private:
    const uint8_t* at;
    size_t left;
};

std::string tickProblem(const RecordedTick& tick, size_t index) {
    if ((tick.keys & ~kRecordedKeysAll) != 0) {
        char hex[8];
        snprintf(hex, sizeof hex, "0x%02X", unsigned(tick.keys));
        return tickText(index) + " holds keys " + hex + " beyond the five flight keys";
    }
    for (const RecordedEvent& e : tick.events) {
        const uint8_t kind = uint8_t(e.kind);
        if (!isKnownKind(kind)) return tickText(index) + " holds an event of unknown kind " + std::to_string(kind);
        if (e.kind == RecordedEventKind::Turn) {
            if (e.axis >= kTurnAxes) return tickText(index) + " turns about unknown axis " + std::to_string(e.axis);
            if (!std::isfinite(e.angle)) return tickText(index) + " turns by an angle that is not a number";
        }
        if (e.kind == RecordedEventKind::Timing && e.value > 1) {
            return tickText(index) + " sets the timing to " + std::to_string(e.value) + ", neither 0 nor 1";
        }
    }
    return std::string();
}

// Reads tick index into tick, its clock step counted from previous, which then becomes
// the tick's reading; the one line saying why it cannot, or empty.
std::string decodeTick(Reader& in, size_t index, uint64_t& previous, RecordedTick& tick) {
    const auto ended = [index] { return "the recording ends inside " + tickText(index); };
    const auto failed = [&](ReadStatus s) {
        return s == ReadStatus::Ended ? ended() : tickText(index) + " holds a number longer than 64 bits";
    };
    uint8_t flag;
    if (!in.byte(flag)) return ended();
    tick.keys = uint8_t(flag & kFlagKeysMask);
    uint64_t step;
    if (const ReadStatus s = in.varint(step); s != ReadStatus::Fine) return failed(s);
    if (step > UINT64_MAX - previous) return "the clock runs past its largest reading at " + tickText(index);
    tick.clock = previous + step;
    previous = tick.clock;
    uint64_t check;
    if (!in.fixed(check, int(kCheckBytes))) return ended();
    tick.check = uint16_t(check);

    // Nothing is set aside for the events before the bytes left could hold them all.
    uint64_t count = flag >> kFlagCountShift;
    if (count == kInlineEventCount) {
        uint64_t more;
        if (const ReadStatus s = in.varint(more); s != ReadStatus::Fine) return failed(s);
        const uint64_t room = in.remaining() / kMinEventBytes;
        if (room < kInlineEventCount || more > room - kInlineEventCount) {
            return tickText(index) + " counts more events than the " + bytesText(in.remaining()) +
                   " left in the recording can hold";
        }
        count += more;
    } else if (count > in.remaining() / kMinEventBytes) {
        return ended();
    }
    tick.events.resize(count);

    for (RecordedEvent& e : tick.events) {
        uint8_t kind;
        if (!in.byte(kind)) return ended();
        if (!isKnownKind(kind)) return tickText(index) + " holds an event of unknown kind " + std::to_string(kind);
        e.kind = RecordedEventKind(kind);
        switch (e.kind) {
            case RecordedEventKind::Turn: {
                uint8_t form;
                if (!in.byte(form)) return ended();
                if ((form & ~kTurnKnownFormBits) != 0) {
                    char hex[8];
                    snprintf(hex, sizeof hex, "0x%02X", unsigned(form));
                    return tickText(index) + " holds a turn of unknown form " + hex;
                }
                e.axis = uint8_t(form & kTurnAxisMask);
                if ((form & kTurnInSixths) != 0) {
                    uint64_t zigzag;
                    if (const ReadStatus s = in.varint(zigzag); s != ReadStatus::Fine) return failed(s);
                    if (zigzag > UINT32_MAX) return tickText(index) + " turns by an angle out of range";
                    const uint32_t z = uint32_t(zigzag);
                    const int32_t sixths = int32_t((z >> 1) ^ (0u - (z & 1)));
                    e.angle = float(sixths) / kSixthsPerDegree;
                } else {
                    uint64_t bits;
                    if (!in.fixed(bits, 4)) return ended();
                    const uint32_t b = uint32_t(bits);
                    memcpy(&e.angle, &b, sizeof e.angle);
                }
                break;
            }
            case RecordedEventKind::ClockRestart:
                if (const ReadStatus s = in.varint(e.value); s != ReadStatus::Fine) return failed(s);
                break;
            case RecordedEventKind::Timing: {
                uint8_t value;
                if (!in.byte(value)) return ended();
                e.value = value;
                break;
            }
            default:
                break;
        }
    }
    return std::string();
}

}  // namespace

std::string recordingProblem(const Recording& r) {
    if (!isTimedLevel(r.level)) {
        return "the recording is of level " + std::to_string(r.level) + "; timed levels are " +
               std::to_string(kFirstTimedLevel) + " to " + std::to_string(kLastTimedLevel);
    }
    if (r.classicTiming > 1) {
        return "the recording starts with timing " + std::to_string(r.classicTiming) + ", neither 0 nor 1";
    }
    if (uint8_t(r.outcome) > uint8_t(FlightOutcome::Lost)) {
        return "the recording ends with unknown outcome " + std::to_string(uint8_t(r.outcome));
    }
    if (!std::isfinite(r.levelTime) || r.levelTime < 0) return "the recording's level time is negative or not a number";
    if (r.ticks.size() > UINT32_MAX) return "the recording holds more ticks than its file can count";
    uint64_t previous = r.startClock;
    for (size_t i = 0; i < r.ticks.size(); ++i) {
        // The frame step is handed readings of a monotonic clock.
        if (r.ticks[i].clock < previous) return "the clock runs backwards at " + tickText(i);
        previous = r.ticks[i].clock;
        std::string problem = tickProblem(r.ticks[i], i);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::vector<uint8_t> encodeRecording(const Recording& r, std::string* error) {
    std::string problem = recordingProblem(r);
    if (!problem.empty()) {
        if (error != nullptr) *error = std::move(problem);
        return {};
    }
    Writer w;
    // Most ticks take six bytes or so; the vector grows past that when they do not.
    w.bytes.reserve(kHeaderBytes + r.ticks.size() * 6);
    w.bytes.insert(w.bytes.end(), kMagic, kMagic + kMagicBytes);
    w.fixed(kRecordingFormatVersion, 2);
    w.fixed(uint32_t(r.level), 4);
    w.fixed(r.levelHash, 8);
    w.fixed(r.seed, 4);
    w.fixed(r.startClock, 8);
    w.byte(r.classicTiming);
    w.fixed(uint32_t(r.startScore), 4);
    w.fixed(uint32_t(r.startLives), 4);
    w.byte(uint8_t(r.outcome));
    uint64_t timeBits;
    memcpy(&timeBits, &r.levelTime, sizeof timeBits);
    w.fixed(timeBits, 8);
    w.fixed(uint32_t(r.points), 4);
    w.fixed(uint32_t(r.ticks.size()), 4);

    uint64_t previous = r.startClock;
    for (const RecordedTick& tick : r.ticks) {
        const size_t count = tick.events.size();
        const size_t inlineCount = count < kInlineEventCount ? count : kInlineEventCount;
        w.byte(uint8_t(tick.keys | (inlineCount << kFlagCountShift)));
        w.varint(tick.clock - previous);
        previous = tick.clock;
        w.fixed(tick.check, int(kCheckBytes));
        if (inlineCount == kInlineEventCount) w.varint(count - kInlineEventCount);
        for (const RecordedEvent& e : tick.events) {
            w.byte(uint8_t(e.kind));
            switch (e.kind) {
                case RecordedEventKind::Turn: {
                    int32_t sixths;
                    if (turnInSixths(e.angle, sixths)) {
                        w.byte(uint8_t(e.axis | kTurnInSixths));
                        w.varint((uint32_t(sixths) << 1) ^ uint32_t(sixths >> 31));
                    } else {
                        w.byte(e.axis);
                        w.fixed(floatBits(e.angle), 4);
                    }
                    break;
                }
                case RecordedEventKind::ClockRestart:
                    w.varint(e.value);
                    break;
                case RecordedEventKind::Timing:
                    w.byte(uint8_t(e.value));
                    break;
                default:
                    break;
            }
        }
    }
    return std::move(w.bytes);
}

bool decodeRecording(const uint8_t* bytes, size_t size, Recording& recording, std::string& error) {
    if (size == 0) {
        error = "the recording is empty";
        return false;
    }
    const size_t magicSeen = size < kMagicBytes ? size : kMagicBytes;
    if (memcmp(bytes, kMagic, magicSeen) != 0) {
        error = "not a Zarvik recording";
        return false;
    }
    Reader in(bytes, size);
    uint64_t magic, version;
    if (!in.fixed(magic, int(kMagicBytes)) || !in.fixed(version, 2)) {
        error = "the recording ends inside its header";
        return false;
    }
    if (version != kRecordingFormatVersion) {
        error = "recording of format version " + std::to_string(version) +
                (version > kRecordingFormatVersion ? ", newer than this game reads" : ", which no game wrote");
        return false;
    }

    Recording r;
    uint64_t level, seed, startScore, startLives, timeBits, points, tickCount;
    uint8_t classicTiming, outcome;
    if (!in.fixed(level, 4) || !in.fixed(r.levelHash, 8) || !in.fixed(seed, 4) || !in.fixed(r.startClock, 8) ||
        !in.byte(classicTiming) || !in.fixed(startScore, 4) || !in.fixed(startLives, 4) || !in.byte(outcome) ||
        !in.fixed(timeBits, 8) || !in.fixed(points, 4) || !in.fixed(tickCount, 4)) {
        error = "the recording ends inside its header";
        return false;
    }
    r.level = int32_t(uint32_t(level));
    r.seed = uint32_t(seed);
    r.classicTiming = classicTiming;
    r.startScore = int32_t(uint32_t(startScore));
    r.startLives = int32_t(uint32_t(startLives));
    r.outcome = FlightOutcome(outcome);
    memcpy(&r.levelTime, &timeBits, sizeof r.levelTime);
    r.points = int32_t(uint32_t(points));

    // Nothing is set aside for the ticks before the bytes left could hold them all.
    if (tickCount > in.remaining() / kMinTickBytes) {
        error = "the recording counts " + std::to_string(tickCount) + " ticks, more than the " +
                bytesText(in.remaining()) + " after its header can hold";
        return false;
    }
    r.ticks.resize(tickCount);

    uint64_t previous = r.startClock;
    for (size_t i = 0; i < r.ticks.size(); ++i) {
        std::string problem = decodeTick(in, i, previous, r.ticks[i]);
        if (!problem.empty()) {
            error = std::move(problem);
            return false;
        }
    }
    if (in.remaining() != 0) {
        error = "the recording has " + bytesText(in.remaining()) + " after its last tick";
        return false;
    }
    std::string problem = recordingProblem(r);
    if (!problem.empty()) {
        error = std::move(problem);
        return false;
    }
    recording = std::move(r);
    return true;
}

RecordingFileRead readRecordingFile(const std::string& path, Recording& recording, std::string& error) {
    FILE* file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (path.empty() || errno == ENOENT) return RecordingFileRead::Missing;
        error = std::string("the recording cannot be opened: ") + strerror(errno);
        return RecordingFileRead::Refused;
    }
    // Read in pieces rather than trusting the size the file claims, and stop as soon as
    // it is too large to be a recording.
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    bool failed = false;
    for (;;) {
        const size_t had = bytes.size();
        bytes.resize(had + kReadChunkBytes);
        const size_t got = fread(bytes.data() + had, 1, kReadChunkBytes, file);
        bytes.resize(had + got);
        if (bytes.size() > kMaxRecordingFileBytes) {
            tooLarge = true;
            break;
        }
        if (got < kReadChunkBytes) {
            failed = ferror(file) != 0;
            break;
        }
    }
    const int readError = errno;
    fclose(file);
    if (tooLarge) {
        error = "the recording is larger than " + largestFileText() + " and is not read";
        return RecordingFileRead::Refused;
    }
    if (failed) {
        error = std::string("the recording cannot be read: ") + strerror(readError);
        return RecordingFileRead::Refused;
    }
    return decodeRecording(bytes, recording, error) ? RecordingFileRead::Read : RecordingFileRead::Refused;
}

bool writeRecordingFile(const std::string& path, const Recording& recording, std::string& error) {
    if (path.empty()) {
        error = "there is no folder to keep the recording in";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeRecording(recording, &error);
    if (bytes.empty()) return false;
    if (bytes.size() > kMaxRecordingFileBytes) {
        error = "the recording takes " + std::to_string(bytes.size()) + " bytes, more than the " + largestFileText() +
                " a recording file may hold";
        return false;
    }
    if (!replaceFile(path, bytes.data(), bytes.size())) {
        error = "the recording could not be written";
        return false;
    }
    return true;
}

std::string bestRunPath(int32_t level) {
    if (!isTimedLevel(level)) return std::string();
    return gameDataPath(std::string(kBestRunsFolder) + "/level" + std::to_string(level) + ".zrun");
}

bool isRecordFlight(const Recording& recording, int32_t level, uint64_t levelHash, double bestTime) {
    return recording.outcome == FlightOutcome::Finished && recording.level == level &&
           recording.levelHash == levelHash && memcmp(&recording.levelTime, &bestTime, sizeof bestTime) == 0;
}
