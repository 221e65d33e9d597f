// The time trial's records: for every level the shortest level time of a finished flight
// and the most points a flight of it added, each tied to the level file it was made on,
// kept in one small file beside the high scores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LevelRecord {
    int32_t level = 0;
    uint64_t levelHash = 0;  // of the level file the record was made on
    double bestTime = 0.0;   // seconds, exactly the finished flight's level time
    int32_t bestPoints = 0;
};

// What a finished flight changed in the records of its level.
struct RecordNews {
    bool newBestTime = false;      // the flight's time is now the level's best
    bool firstTime = false;        // ...and no time stood before it on this level file
    double timeGained = 0.0;       // how many seconds faster than the old best; 0 when first
    bool newBestPoints = false;    // the flight added the most points yet (or is the first)
    int64_t pointsGained = 0;      // how many more than the old best; 0 when first
    bool levelFileChanged = false;  // a record made on another version of the level file gave way
    bool saved = false;            // the file was written; only tried when something changed

    bool changedAnything() const { return newBestTime || newBestPoints; }
};

constexpr uint16_t kLevelRecordsFormatVersion = 1;
// More problems than this in one file are summed up in a last line.
constexpr size_t kMaxRecordProblemLines = 10;

// What the bytes of a records file hold: the whole, sane entries by level, lowest first,
// and one line for each thing passed over (the first kMaxRecordProblemLines of them, and
// then a line counting the rest). newerFormat tells a newer game's file, of which nothing
// is read.
struct DecodedLevelRecords {
    std::vector<LevelRecord> records;
    std::vector<std::string> problems;
    bool newerFormat = false;
};
DecodedLevelRecords decodeLevelRecords(const uint8_t* bytes, size_t size);
// The bytes of a records file holding these records.
std::vector<uint8_t> encodeLevelRecords(const std::vector<LevelRecord>& records);

class LevelRecords {
public:
    // The records file in the player's data folder, read at once.
    LevelRecords();
    // Uses the file at path instead; an empty path keeps the records in memory only.
    explicit LevelRecords(std::string path);

    // Reads the file again. Whatever it holds never stops the game: whole, sane entries are
    // taken and the rest passed over, each with a line in problems(). A file of a newer
    // format, or one that exists but cannot be read, is left as it is and never saved over.
    void load();
    // Writes every record, crash-safe; false when nothing was written.
    bool save() const;

    // The record of level on the level file with this hash; null when there is none, or
    // when the level's record was made on another version of its file.
    const LevelRecord* recordOf(int32_t level, uint64_t levelHash) const;
    // The level's record whatever level file it was made on; null when there is none.
    const LevelRecord* anyRecordOf(int32_t level) const;

    // Offers a finished flight and says what it changed, saving when it changed anything.
    // A slower flight keeps the old time, a flight with more points but a slower time
    // raises only the points; a tie changes nothing. A flight of another version of the
    // level file starts the level's records afresh. A flight the file could not keep (a
    // level that is not timed, a time negative or not a number) changes nothing.
    RecordNews offerFinishedFlight(int32_t level, uint64_t levelHash, double levelTime, int32_t points);

    // By level, lowest first.
    const std::vector<LevelRecord>& records() const { return entries; }
    const std::vector<std::string>& problems() const { return problems_; }
    const std::string& filePath() const { return path; }
    // False when the file is of a newer format or could not be read, and so is never saved over.
    bool savesToFile() const { return !path.empty() && !leaveFileAlone; }

private:
    std::vector<LevelRecord> entries;
    std::vector<std::string> problems_;
    std::string path;
    bool leaveFileAlone = false;
};

// "<game data folder>/Zarvik Records", the folder created when missing; empty when there
// is no data folder.
std::string defaultLevelRecordsPath();

// A level time as the panel shows it, minutes and whole seconds: "0:23", "12:05". The
// seconds are cut, not rounded, as the running level clock shows them; a negative time
// or one that is not a number reads "0:00".
std::string levelTimeText(double seconds);
// "BEST 0:23", or "NO RECORD YET" when there is no record.
std::string bestTimeText(const LevelRecord* record);
// A time gained or lost against the record, in seconds with one decimal and a sign:
// "+0.4" behind, "-1.2" ahead. The tenths are cut toward zero, as a racing player reads a
// split (1.25 s behind reads "+1.2", 0.09 s ahead "-0.0"), after the time is taken to the
// clock's whole microseconds so that 1.2 computed as 1.19999... still reads "+1.2". Even
// to the microsecond reads "+0.0"; an endless split or one that is not a number reads as
// nothing.
std::string splitText(double seconds);
