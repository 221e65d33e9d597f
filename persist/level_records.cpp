// The records file. Little-endian throughout:
//
//   "ZRVREC", format version (u16), number of entries (u32), then per entry 24 bytes:
//   level (i32), level file hash (u64), best time (the 8 bytes of the double), best points (i32)
//
// Entries are fixed in size, so a file cut short or counting more entries than it holds
// still gives every whole entry before the damage; each entry is judged on its own.
#include "persist/level_records.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "persist/data_folder.h"
#include "persist/level_identity.h"
#include "persist/safe_file.h"

namespace {

constexpr char kFileName[] = "Zarvik Records";
constexpr char kMagic[] = "ZRVREC";
// sizeof counts the string's closing zero, so this is the six letters alone, and only those six
// are written to the file.
constexpr size_t kMagicBytes = sizeof kMagic - 1;
constexpr size_t kHeaderBytes = kMagicBytes + 2 + 4;
constexpr size_t kEntryBytes = 24;
// One entry per timed level at most: anything longer is not a file this game wrote.
constexpr size_t kMaxEntries = size_t(kLastTimedLevel - kFirstTimedLevel + 1);
// With 9999 timed levels this comes to 12 + 9999 × 24 = 239988 bytes.
constexpr size_t kMaxFileBytes = kHeaderBytes + kMaxEntries * kEntryBytes;
constexpr size_t kReadChunkBytes = 16 * 1024;

// Splits further than this are shown at this size; no flight is that long.
constexpr double kMaxSplitSeconds = 1e9;
constexpr double kMicrosecondsPerSecond = 1e6;
// A tenth of a second is 100000 microseconds, the unit splitText divides by.
constexpr long long kMicrosecondsPerTenth = 100000;

// Builds a value from count bytes, lowest first: the bytes 01 02 read as 0x0201, that is 513.
uint64_t readLittle(const uint8_t* at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t(at[i]) << (8 * i);
    return value;
}

// Appends the count lowest bytes of value, lowest first: value 1 with count 2 appends 01 00.
void writeLittle(std::vector<uint8_t>& bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// Rejects NaN, both infinities and negative times; -0.0 passes, since it compares equal to 0.
bool isLevelTime(double seconds) { return std::isfinite(seconds) && seconds >= 0; }

std::string entriesText(size_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

std::string bytesText(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// What the file at path holds, up to one byte more than any records file can be.
enum class FileRead { Read, Missing, Failed };
// Only a failed open with ENOENT counts as Missing; any other open or read failure is Failed, with
// error set to the reason.
FileRead readBounded(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (errno == ENOENT) return FileRead::Missing;
        error = std::string("the records file cannot be opened: ") + strerror(errno);
        return FileRead::Failed;
    }
    bool failed = false;
    for (;;) {
        const size_t had = bytes.size();
        // Grows by a whole chunk, then shrinks back to what fread delivered, so bytes ends up
        // holding exactly the data read.
        bytes.resize(had + kReadChunkBytes);
        const size_t got = fread(bytes.data() + had, 1, kReadChunkBytes, file);
        bytes.resize(had + got);
        // Reading stops as soon as the file is known to be too long; decodeLevelRecords sees the
        // extra bytes and reports the length.
        if (bytes.size() > kMaxFileBytes) break;
        // A short read means either end of file or an error, and ferror tells them apart.
        if (got < kReadChunkBytes) {
            failed = ferror(file) != 0;
            break;
        }
    }
    // errno is taken before fclose, which may overwrite it.
    const int readError = errno;
    fclose(file);
    if (failed) {
        error = std::string("the records file cannot be read: ") + strerror(readError);
        return FileRead::Failed;
    }
    return FileRead::Read;
}

// The problems of one file: the first few in full, then a count of the rest.
class ProblemLines {
public:
    // Keeps a reference to the caller's vector, which must outlive this object.
    explicit ProblemLines(std::vector<std::string>& lines) : lines(lines) {}
    // The first kMaxRecordProblemLines lines are kept, and any after that are only counted.
    void add(std::string line) {
        if (lines.size() < kMaxRecordProblemLines) {
            lines.push_back(std::move(line));
        } else {
            ++passedOver;
        }
    }
    // Must come after the last add, or the count of passed-over lines is lost. With 14 problems
    // there are 10 full lines and then "and 4 more problems…".
    void finish() {
        if (passedOver > 0) lines.push_back("and " + std::to_string(passedOver) + " more problems in the records file");
    }

private:
    std::vector<std::string>& lines;
    size_t passedOver = 0;
};

}  // namespace

// The header checks run in order, and each returns at once: empty, wrong magic, cut inside the
// header, newer version, other version. Only a header that passes all of them gets its entries
// read.
DecodedLevelRecords decodeLevelRecords(const uint8_t* bytes, size_t size) {
    DecodedLevelRecords decoded;
    std::vector<std::string>& problems = decoded.problems;
    if (size == 0) {
        problems.push_back("the records file is empty");
        return decoded;
    }
    // The comparison covers only the bytes present, so a 3-byte file "ZRV" passes here and is then
    // reported as ending inside its header.
    if (memcmp(bytes, kMagic, std::min(size, kMagicBytes)) != 0) {
        problems.push_back("not a Zarvik records file");
        return decoded;
    }
    if (size < kHeaderBytes) {
        problems.push_back("the records file ends inside its header");
        return decoded;
    }
    const uint64_t version = readLittle(bytes + kMagicBytes, 2);
    if (version > kLevelRecordsFormatVersion) {
        problems.push_back("records file of format version " + std::to_string(version) +
                           ", newer than this game reads");
        decoded.newerFormat = true;
        return decoded;
    }
    // The version is not newer here, so this catches a version below the current one, such as 0.
    if (version != kLevelRecordsFormatVersion) {
        problems.push_back("records file of format version " + std::to_string(version) + ", which no game wrote");
        return decoded;
    }

    ProblemLines lines(problems);
    const uint64_t counted = readLittle(bytes + kMagicBytes + 2, 4);
    // Example: a 62-byte file leaves room of 50 bytes and holds 2 whole entries. If it counts 2,
    // the 2 spare bytes are reported as trailing.
    const size_t room = std::min(size, kMaxFileBytes) - kHeaderBytes;
    const size_t held = room / kEntryBytes;
    if (size > kMaxFileBytes) {
        lines.add("the records file is longer than " + std::to_string(kMaxFileBytes) +
                  " bytes, more than one entry for every level; the rest is passed over");
    }
    if (counted > held) {
        lines.add("the records file counts " + entriesText(counted) + " but holds " + std::to_string(held) + " whole");
    } else if (size <= kMaxFileBytes && room > counted * kEntryBytes) {
        lines.add("the records file has " + bytesText(room - counted * kEntryBytes) + " after its last entry");
    }

    // Indexed by level, 0 to kLastTimedLevel. The index is only used after isTimedLevel has
    // passed, so it stays in range.
    std::vector<bool> seen(size_t(kLastTimedLevel) + 1, false);
    const size_t taken = std::min<uint64_t>(counted, held);
    for (size_t i = 0; i < taken; ++i) {
        const uint8_t* at = bytes + kHeaderBytes + i * kEntryBytes;
        LevelRecord record;
        // Reading the field unsigned and then casting it keeps the sign: the bytes FF FF FF FF
        // give level -1.
        record.level = int32_t(uint32_t(readLittle(at, 4)));
        record.levelHash = readLittle(at + 4, 8);
        const uint64_t timeBits = readLittle(at + 12, 8);
        // The double is rebuilt from its raw bits, the reverse of the memcpy in
        // encodeLevelRecords.
        memcpy(&record.bestTime, &timeBits, sizeof record.bestTime);
        record.bestPoints = int32_t(uint32_t(readLittle(at + 20, 4)));

        const std::string entry = "entry " + std::to_string(i + 1);
        // For each level only the first valid entry is kept, and later ones are reported as second
        // records.
        if (!isTimedLevel(record.level)) {
            lines.add(entry + " is of level " + std::to_string(record.level) + ", which is not a timed level");
        } else if (!isLevelTime(record.bestTime)) {
            lines.add(entry + " gives level " + std::to_string(record.level) +
                      " a time that is negative or not a number");
        } else if (seen[size_t(record.level)]) {
            lines.add(entry + " is a second record of level " + std::to_string(record.level));
        } else {
            seen[size_t(record.level)] = true;
            decoded.records.push_back(record);
        }
    }
    lines.finish();
    // anyRecordOf and offerFinishedFlight binary-search entries, so they depend on this order by
    // level. Levels are unique by now, so the order is fully set.
    std::stable_sort(decoded.records.begin(), decoded.records.end(),
                     [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
    return decoded;
}

// Entries are written in the order given, and the count field takes 4 bytes. decodeLevelRecords
// reads these bytes back into the same records.
std::vector<uint8_t> encodeLevelRecords(const std::vector<LevelRecord>& records) {
    std::vector<uint8_t> bytes(kMagic, kMagic + kMagicBytes);
    bytes.reserve(kHeaderBytes + records.size() * kEntryBytes);
    writeLittle(bytes, kLevelRecordsFormatVersion, 2);
    writeLittle(bytes, records.size(), 4);
    for (const LevelRecord& record : records) {
        writeLittle(bytes, uint32_t(record.level), 4);
        writeLittle(bytes, record.levelHash, 8);
        uint64_t timeBits;
        memcpy(&timeBits, &record.bestTime, sizeof timeBits);
        writeLittle(bytes, timeBits, 8);
        writeLittle(bytes, uint32_t(record.bestPoints), 4);
    }
    return bytes;
}

std::string defaultLevelRecordsPath() { return gameDataPath(kFileName); }

LevelRecords::LevelRecords() : LevelRecords(defaultLevelRecordsPath()) {}

// The file is read right away, so problems() is filled as soon as the object is built.
LevelRecords::LevelRecords(std::string filePath) : path(std::move(filePath)) { load(); }

// The state is reset first, so a reload keeps no old entries, problems or refusal to save.
void LevelRecords::load() {
    entries.clear();
    problems_.clear();
    leaveFileAlone = false;
    if (path.empty()) return;

    std::vector<uint8_t> bytes;
    std::string error;
    const FileRead read = readBounded(path, bytes, error);
    // A file that does not exist is not a problem: the records start empty and may be saved.
    if (read == FileRead::Missing) return;
    if (read == FileRead::Failed) {
        // Records that could not be read this time may be whole on the disk all the same.
        problems_.push_back(error + "; it is left as it is");
        leaveFileAlone = true;
        return;
    }
    DecodedLevelRecords decoded = decodeLevelRecords(bytes.data(), bytes.size());
    entries = std::move(decoded.records);
    problems_ = std::move(decoded.problems);
    // A newer game's records stay for the newer game.
    if (decoded.newerFormat) {
        leaveFileAlone = true;
        // A newer-format decode returns exactly one problem line, so back() is that line.
        problems_.back() += "; it is left as it is";
    }
}

bool LevelRecords::save() const {
    if (!savesToFile()) return false;
    const std::vector<uint8_t> bytes = encodeLevelRecords(entries);
    // The real file is only ever replaced by a complete new one.
    return replaceFile(path, bytes.data(), bytes.size());
}

// This is a binary search over entries sorted by level. Decoding keeps that order by sorting, and
// offerFinishedFlight keeps it by inserting at the lower_bound position.
const LevelRecord* LevelRecords::anyRecordOf(int32_t level) const {
    const auto it = std::lower_bound(entries.begin(), entries.end(), level,
                                     [](const LevelRecord& r, int32_t l) { return r.level < l; });
    return it != entries.end() && it->level == level ? &*it : nullptr;
}

const LevelRecord* LevelRecords::recordOf(int32_t level, uint64_t levelHash) const {
    const LevelRecord* record = anyRecordOf(level);
    return record != nullptr && record->levelHash == levelHash ? record : nullptr;
}

// Example: the stored best is 30.0 s and 100 points on the same hash, and the flight gives 28.5 s
// and 120 points. This gives timeGained 1.5 and pointsGained 20. The comparisons are strict, so
// equal values change nothing.
RecordNews LevelRecords::offerFinishedFlight(int32_t level, uint64_t levelHash, double levelTime, int32_t points) {
    RecordNews news;
    if (!isTimedLevel(level) || !isLevelTime(levelTime)) return news;
    const auto it = std::lower_bound(entries.begin(), entries.end(), level,
                                     [](const LevelRecord& r, int32_t l) { return r.level < l; });
    const bool known = it != entries.end() && it->level == level;
    // A new level, or one whose stored hash differs, gets a whole new record. Inserting at the
    // lower_bound position keeps entries sorted.
    if (!known || it->levelHash != levelHash) {
        // The times of an edited level say nothing about the level as it is now.
        news.levelFileChanged = known;
        news.newBestTime = news.firstTime = news.newBestPoints = true;
        const LevelRecord record{level, levelHash, levelTime, points};
        if (known) {
            *it = record;
        } else {
            entries.insert(it, record);
        }
    } else {
        if (levelTime < it->bestTime) {
            news.newBestTime = true;
            news.timeGained = it->bestTime - levelTime;
            it->bestTime = levelTime;
        }
        if (points > it->bestPoints) {
            news.newBestPoints = true;
            // The difference is taken in 64 bits, so even INT32_MAX minus INT32_MIN fits.
            news.pointsGained = int64_t(points) - int64_t(it->bestPoints);
            it->bestPoints = points;
        }
    }
    // This is false without a write when savesToFile() is false.
    if (news.changedAnything()) news.saved = save();
    return news;
}

std::string levelTimeText(double seconds) {
    // Cut like the panel's clock, which shows a second only once it has fully passed.
    const int32_t whole = !(seconds > 0) ? 0 : seconds >= double(INT32_MAX) ? INT32_MAX : int32_t(seconds);
    char text[32];
    snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

std::string bestTimeText(const LevelRecord* record) {
    return record == nullptr ? "NO RECORD YET" : "BEST " + levelTimeText(record->bestTime);
}

std::string splitText(double seconds) {
    if (!std::isfinite(seconds)) return std::string();
    // The clamp holds the product at 1e15 or less, well within long long.
    const double shown = std::clamp(seconds, -kMaxSplitSeconds, kMaxSplitSeconds);
    // Rounding to whole microseconds first turns 1.1999999 into 1200000, which gives 12 tenths and
    // reads "+1.2". A split of -0.09 gives -90000 and 0 tenths, and reads "-0.0".
    const long long micro = std::llround(shown * kMicrosecondsPerSecond);
    const long long tenths = (micro < 0 ? -micro : micro) / kMicrosecondsPerTenth;
    char text[32];
    snprintf(text, sizeof text, "%c%lld.%lld", micro < 0 ? '-' : '+', tenths / 10, tenths % 10);
    return text;
}
