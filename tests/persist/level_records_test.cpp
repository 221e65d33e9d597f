/*
 * Tests LevelRecords, which keeps a best time and best points per timed level, tied to a level
 * file hash, and saves them to a binary file. The helpers build records files byte by byte in the
 * little-endian layout: a 6-byte magic, a 2-byte version, a 4-byte count, then 24-byte entries.
 * That lets tests feed the loader damaged or foreign files and compare what it keeps and reports.
 * Records load by constructing LevelRecords on a path, change through offerFinishedFlight, and are
 * checked by loading again. Direct encode and decode, the default path, saves surviving a kill,
 * and time and split text are covered too.
 */
#include "persist/level_records.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Copies the double's bits so that times compare bit for bit; plain double equality would call
// -0.0 equal to 0.0 and never match NaN.
uint64_t bitsOf(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

// One entry as the file lays it out; level and points are signed 32-bit and go to the file as
// their two's-complement bits.
struct Entry {
    int32_t level;
    uint64_t hash;
    double time;
    int32_t points;
};

// Appends the low count bytes of value, least significant first; value 0x0102 with count 2 gives
// 0x02 then 0x01.
void putLittle(Bytes& bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A records file as the format lays it out, with any count and version.
Bytes recordsFile(uint32_t count, const std::vector<Entry>& entries, uint16_t version = 1) {
    // The count is passed apart from the entries, so a file can claim more or fewer entries than
    // it holds.
    Bytes bytes = {'Z', 'R', 'V', 'R', 'E', 'C'};
    putLittle(bytes, version, 2);
    putLittle(bytes, count, 4);
    for (const Entry& e : entries) {
        // Each entry takes 4 + 8 + 8 + 4 = 24 bytes; the casts keep negative levels and points as
        // their bit patterns, so -2 becomes FE FF FF FF.
        putLittle(bytes, uint32_t(e.level), 4);
        putLittle(bytes, e.hash, 8);
        putLittle(bytes, bitsOf(e.time), 8);
        putLittle(bytes, uint32_t(e.points), 4);
    }
    return bytes;
}

// Gives a well-formed version 1 file whose count matches its entries.
Bytes recordsFile(const std::vector<Entry>& entries) { return recordsFile(uint32_t(entries.size()), entries); }

void expectRecord(const LevelRecord* record, const Entry& e) {
    // ASSERT in a void helper returns only from the helper, so a null record skips the field
    // checks while the test itself goes on.
    ASSERT_NE(record, nullptr) << "level " << e.level;
    EXPECT_EQ(record->level, e.level);
    EXPECT_EQ(record->levelHash, e.hash);
    EXPECT_EQ(bitsOf(record->bestTime), bitsOf(e.time)) << "level " << e.level << " time " << record->bestTime;
    EXPECT_EQ(record->bestPoints, e.points);
}

void expectRecords(const LevelRecords& records, const std::vector<Entry>& expected) {
    // Compares index by index, so the order of records() is checked as well as the content.
    ASSERT_EQ(records.records().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) expectRecord(&records.records()[i], expected[i]);
}

class LevelRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp creates a fresh folder per test, so no test sees another's records file.
        char pattern[] = "/tmp/zarvik_records_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/Zarvik Records";
    }
    void TearDown() override { fs::remove_all(folder); }

    Bytes fileBytes() const {
        // A missing file gives an empty vector, since the iterator over a stream that failed to
        // open reads nothing.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const Bytes& bytes) const {
        // trunc drops any earlier contents, so each case sees only its own bytes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string folder;
    std::string path;
};

TEST_F(LevelRecordsTest, TheFirstFinishedFlightSetsBothRecordsAndIsSaved) {
    LevelRecords records(path);
    EXPECT_TRUE(records.records().empty());
    EXPECT_TRUE(records.problems().empty());
    // Before any flight, lookup by level and hash finds nothing.
    EXPECT_EQ(records.recordOf(3, 0xAB), nullptr);

    // With no earlier record, both bests are set, firstTime is true and both gains are zero
    // because there is nothing to gain over.
    const RecordNews news = records.offerFinishedFlight(3, 0xAB, 23.45, 1200);
    EXPECT_TRUE(news.newBestTime);
    EXPECT_TRUE(news.firstTime);
    EXPECT_EQ(news.timeGained, 0.0);
    EXPECT_TRUE(news.newBestPoints);
    EXPECT_EQ(news.pointsGained, 0);
    EXPECT_FALSE(news.levelFileChanged);
    EXPECT_TRUE(news.saved);
    expectRecord(records.recordOf(3, 0xAB), {3, 0xAB, 23.45, 1200});

    // A second LevelRecords on the same path loads what the first one saved.
    LevelRecords reread(path);
    EXPECT_TRUE(reread.problems().empty());
    expectRecords(reread, {{3, 0xAB, 23.45, 1200}});
}

TEST_F(LevelRecordsTest, EachFlightRaisesOnlyWhatItBeat) {
    struct FlightCase {
        const char* what;
        double time;
        int32_t points;
        bool newTime;
        double gained;
        bool newPoints;
        int64_t pointsGained;
        double bestTime;  // after the flight
        int32_t bestPoints;
    };
    // The cases run in order on one level and hash, each starting from the bests the case before
    // left. For example, 28.5 after 30.0 gains 1.5 seconds, but 900 points do not beat 1000, so
    // points stay. A tie is no new best. The last case shows that the least step below 27.25 still
    // counts as faster.
    const FlightCase kCases[] = {
        {"first", 30.0, 1000, true, 0.0, true, 0, 30.0, 1000},
        {"faster with fewer points", 28.5, 900, true, 1.5, false, 0, 28.5, 1000},
        {"slower with more points", 29.0, 1100, false, 0.0, true, 100, 28.5, 1100},
        {"slower with fewer points", 31.0, 500, false, 0.0, false, 0, 28.5, 1100},
        {"a tie on both", 28.5, 1100, false, 0.0, false, 0, 28.5, 1100},
        {"faster with more points", 27.25, 1300, true, 1.25, true, 200, 27.25, 1300},
        {"faster by the least a double can be", std::nextafter(27.25, 0.0), -5, true, 27.25 - std::nextafter(27.25, 0.0),
         false, 0, std::nextafter(27.25, 0.0), 1300},
    };
    LevelRecords records(path);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Taken before the flight, so a flight that changed nothing can be shown to leave the file
        // byte for byte as it was.
        const Bytes before = fileBytes();
        const RecordNews news = records.offerFinishedFlight(5, 77, c.time, c.points);
        EXPECT_EQ(news.newBestTime, c.newTime);
        EXPECT_EQ(news.firstTime, std::string(c.what) == "first");
        EXPECT_EQ(bitsOf(news.timeGained), bitsOf(c.gained));
        EXPECT_EQ(news.newBestPoints, c.newPoints);
        EXPECT_EQ(news.pointsGained, c.pointsGained);
        EXPECT_FALSE(news.levelFileChanged);
        // Saved after every change, and only then.
        EXPECT_EQ(news.saved, news.changedAnything());
        if (!news.changedAnything()) {
            EXPECT_EQ(fileBytes(), before);
        }
        expectRecord(records.recordOf(5, 77), {5, 77, c.bestTime, c.bestPoints});
        // Loading from disk after each flight shows that the saved file matches memory.
        expectRecords(LevelRecords(path), {{5, 77, c.bestTime, c.bestPoints}});
    }
}

TEST_F(LevelRecordsTest, AFlightOfAnEditedLevelStartsItsRecordsAfresh) {
    LevelRecords records(path);
    records.offerFinishedFlight(2, 0x1111, 20.0, 3000);
    records.offerFinishedFlight(4, 0x4444, 40.0, 100);
    // Slower and fewer points, but the level file is no longer the one the record was made on.
    const RecordNews news = records.offerFinishedFlight(2, 0x2222, 25.0, 10);
    EXPECT_TRUE(news.levelFileChanged);
    EXPECT_TRUE(news.newBestTime);
    EXPECT_TRUE(news.firstTime);
    EXPECT_TRUE(news.newBestPoints);
    EXPECT_EQ(news.timeGained, 0.0);
    EXPECT_TRUE(news.saved);
    // Looking up with the old hash now finds nothing.
    EXPECT_EQ(records.recordOf(2, 0x1111), nullptr);
    expectRecord(records.recordOf(2, 0x2222), {2, 0x2222, 25.0, 10});
    expectRecord(records.anyRecordOf(2), {2, 0x2222, 25.0, 10});
    expectRecords(LevelRecords(path), {{2, 0x2222, 25.0, 10}, {4, 0x4444, 40.0, 100}});

    // A record of an older file is there for anyRecordOf, but is no record of the level as it is.
    writeFile(recordsFile({{2, 0x1111, 20.0, 3000}}));
    LevelRecords old(path);
    EXPECT_EQ(old.recordOf(2, 0x2222), nullptr);
    expectRecord(old.anyRecordOf(2), {2, 0x1111, 20.0, 3000});
    EXPECT_EQ(old.anyRecordOf(3), nullptr);
}

TEST_F(LevelRecordsTest, TimesComeBackBitForBitAndRecordsAreKeptByLevel) {
    // Extremes of each field: a huge time, zero, a denormal, a sum not exact in binary, the hash's
    // top bit, all ones, and both int32 limits for points.
    const std::vector<Entry> kEntries = {
        {9999, UINT64_MAX, 1e300, INT32_MAX},
        {1, 0, 0.0, INT32_MIN},
        {7, 0x8000000000000000ull, 0.1 + 0.2, -1},
        {3, 42, std::numeric_limits<double>::denorm_min(), 0},
        {12, 43, std::nextafter(83.3, 100.0), 7},
    };
    {
        // The inner scope ends this LevelRecords before the file is loaded again; each offer saves
        // at once.
        LevelRecords records(path);
        for (const Entry& e : kEntries) EXPECT_TRUE(records.offerFinishedFlight(e.level, e.hash, e.time, e.points).saved);
    }
    LevelRecords reread(path);
    EXPECT_TRUE(reread.problems().empty());
    // The records come back sorted by level, 1, 3, 7, 12, 9999, not in the order they were
    // offered.
    expectRecords(reread, {kEntries[1], kEntries[3], kEntries[2], kEntries[4], kEntries[0]});
    for (const Entry& e : kEntries) expectRecord(reread.recordOf(e.level, e.hash), e);
}

TEST_F(LevelRecordsTest, TheFileIsLaidOutAsTheReadmeDescribes) {
    LevelRecords records(path);
    records.offerFinishedFlight(10, 0x0102030405060708ull, 23.5, 1200);
    records.offerFinishedFlight(2, 5, 0.5, -2);
    // Level 2 comes before level 10 though it was offered second. Doubles are stored as
    // little-endian IEEE bits, so 0.5, which is 0x3FE0000000000000, ends in E0 3F. 1200 is 0x04B0,
    // giving B0 04.
    const Bytes expected = {
        'Z', 'R', 'V', 'R', 'E', 'C', 1, 0,              // magic, format version 1
        2, 0, 0, 0,                                      // two entries, by level
        2, 0, 0, 0,                                      // level 2
        5, 0, 0, 0, 0, 0, 0, 0,                          // its level file hash
        0, 0, 0, 0, 0, 0, 0xE0, 0x3F,                    // 0.5 seconds
        0xFE, 0xFF, 0xFF, 0xFF,                          // -2 points
        10, 0, 0, 0,                                     // level 10
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  //
        0, 0, 0, 0, 0, 0x80, 0x37, 0x40,                 // 23.5 seconds
        0xB0, 0x04, 0, 0,                                // 1200 points
    };
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(LevelRecordsTest, AFlightTheFileCouldNotKeepChangesNothing) {
    struct RefusedCase {
        int32_t level;
        double time;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Levels outside 1 to 9999 and times that are negative, infinite or NaN must change nothing,
    // though 500 points would beat the 100 recorded.
    const RefusedCase kCases[] = {
        {0, 20.0}, {-1, 20.0}, {10000, 20.0}, {INT32_MIN, 20.0}, {3, -0.5}, {3, -inf}, {3, inf},
        {3, std::numeric_limits<double>::quiet_NaN()},
    };
    LevelRecords records(path);
    records.offerFinishedFlight(3, 9, 30.0, 100);
    const Bytes before = fileBytes();
    for (const auto& c : kCases) {
        const RecordNews news = records.offerFinishedFlight(c.level, 9, c.time, 500);
        EXPECT_FALSE(news.changedAnything()) << "level " << c.level << " time " << c.time;
        EXPECT_FALSE(news.saved);
    }
    expectRecords(records, {{3, 9, 30.0, 100}});
    EXPECT_EQ(fileBytes(), before);
}

// One damaged file, the entries expected to survive it in level order, and the problem lines
// expected, in order.
struct HostileCase {
    const char* what;
    Bytes file;
    std::vector<Entry> kept;
    std::vector<std::string> problems;
};

TEST_F(LevelRecordsTest, AShortOrHostileFileKeepsItsWholeSaneEntries) {
    const Entry a{1, 11, 21.5, 100}, b{2, 22, 22.5, 200}, c{3, 33, 23.5, 300};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Counts three entries but loses the last byte, so only two entries are whole.
    Bytes cut = recordsFile(3, {a, b, c});
    cut.resize(cut.size() - 1);
    // Five stray bytes after two whole entries.
    Bytes trailing = recordsFile({a, b});
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
    // Entry numbers in problems count from 1. With a count of 1 over two entries, the second
    // entry's 24 bytes are reported as trailing. -0.0 is kept as a time, while -1.0, NaN and
    // infinity are not. When a level repeats, the first entry of it is kept.
    const HostileCase kCases[] = {
        {"empty", {}, {}, {"the records file is empty"}},
        {"someone else's file", {'h', 'e', 'l', 'l', 'o'}, {}, {"not a Zarvik records file"}},
        {"cut in the magic", {'Z', 'R', 'V'}, {}, {"the records file ends inside its header"}},
        {"cut in the count", {'Z', 'R', 'V', 'R', 'E', 'C', 1, 0, 1}, {}, {"the records file ends inside its header"}},
        {"version 0", recordsFile(1, {a}, 0), {}, {"records file of format version 0, which no game wrote"}},
        {"no entries", recordsFile({}), {}, {}},
        {"cut in the last entry", cut, {a, b}, {"the records file counts 3 entries but holds 2 whole"}},
        {"a count far beyond the file", recordsFile(0xFFFFFFFFu, {a, b}), {a, b},
         {"the records file counts 4294967295 entries but holds 2 whole"}},
        {"bytes after the last entry", trailing, {a, b}, {"the records file has 5 bytes after its last entry"}},
        {"a count short of the entries", recordsFile(1, {a, b}), {a},
         {"the records file has 24 bytes after its last entry"}},
        {"levels out of range",
         recordsFile({{0, 1, 1.0, 1}, a, {-3, 1, 1.0, 1}, {10000, 1, 1.0, 1}, c}),
         {a, c},
         {"entry 1 is of level 0, which is not a timed level", "entry 3 is of level -3, which is not a timed level",
          "entry 4 is of level 10000, which is not a timed level"}},
        {"times that are not level times",
         recordsFile({{1, 1, -1.0, 1}, b, {3, 1, nan, 1}, {4, 1, inf, 1}, {5, 1, -0.0, 5}}),
         {b, {5, 1, -0.0, 5}},
         {"entry 1 gives level 1 a time that is negative or not a number",
          "entry 3 gives level 3 a time that is negative or not a number",
          "entry 4 gives level 4 a time that is negative or not a number"}},
        {"a level twice", recordsFile({c, a, {3, 99, 1.0, 9999}}), {a, c},
         {"entry 3 is a second record of level 3"}},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        writeFile(k.file);
        LevelRecords records(path);
        expectRecords(records, k.kept);
        EXPECT_EQ(records.problems(), k.problems);
        // A damaged file of a known version still lets records be saved to it.
        EXPECT_TRUE(records.savesToFile());

        // The next save keeps what was taken, and the file then reads without a problem.
        ASSERT_TRUE(records.save());
        LevelRecords again(path);
        EXPECT_TRUE(again.problems().empty());
        expectRecords(again, k.kept);
    }
}

TEST(LevelRecordsBytesTest, RecordsWrittenAsBytesReadBackAsTheyWereAndTheFileIsReadTheSameWay) {
    const std::vector<LevelRecord> kRecords = {
        {1, 0, 0.0, INT32_MIN}, {2, 5, 0.5, -2}, {9999, UINT64_MAX, 1e300, INT32_MAX}};
    const Bytes bytes = encodeLevelRecords(kRecords);
    // 12 header bytes plus 24 per record, 12 + 72 = 84 here.
    EXPECT_EQ(bytes.size(), 12u + 3 * 24);
    const DecodedLevelRecords decoded = decodeLevelRecords(bytes.data(), bytes.size());
    EXPECT_TRUE(decoded.problems.empty());
    EXPECT_FALSE(decoded.newerFormat);
    ASSERT_EQ(decoded.records.size(), kRecords.size());
    for (size_t i = 0; i < kRecords.size(); ++i) {
        expectRecord(&decoded.records[i],
                     {kRecords[i].level, kRecords[i].levelHash, kRecords[i].bestTime, kRecords[i].bestPoints});
    }
    // Version 3 is beyond what decode reads, so it sets newerFormat and keeps no records.
    const Bytes newer = recordsFile(1, {{1, 1, 1.0, 1}}, 3);
    const DecodedLevelRecords fromNewer = decodeLevelRecords(newer.data(), newer.size());
    EXPECT_TRUE(fromNewer.newerFormat);
    EXPECT_TRUE(fromNewer.records.empty());
    EXPECT_EQ(fromNewer.problems, std::vector<std::string>{"records file of format version 3, newer than this game reads"});
}

TEST_F(LevelRecordsTest, AFileFullOfProblemsNamesTheFirstTenAndCountsTheRest) {
    std::vector<Entry> entries;
    // Twenty-five level-0 entries and one level-8 entry, counted as 27. That makes 1 count problem
    // plus 25 level problems, 26 in all. Ten are named, and the other 16 are summed in an eleventh
    // line.
    for (int i = 0; i < 25; ++i) entries.push_back({0, 1, 1.0, i});
    entries.push_back({8, 1, 8.0, 8});
    writeFile(recordsFile(27, entries));
    LevelRecords records(path);
    expectRecords(records, {{8, 1, 8.0, 8}});
    ASSERT_EQ(records.problems().size(), kMaxRecordProblemLines + 1);
    EXPECT_EQ(records.problems()[0], "the records file counts 27 entries but holds 26 whole");
    EXPECT_EQ(records.problems()[1], "entry 1 is of level 0, which is not a timed level");
    EXPECT_EQ(records.problems()[9], "entry 9 is of level 0, which is not a timed level");
    EXPECT_EQ(records.problems()[10], "and 16 more problems in the records file");
}

TEST_F(LevelRecordsTest, AFileLongerThanOneEntryPerLevelIsReadNoFurther) {
    std::vector<Entry> entries;
    // 9999 entries fill every timed level once. The extra one, a second level 5, lies past 12 +
    // 9999 * 24 = 239988 bytes. Reading stops before it, so the first level 5 record stands and
    // the count of 10000 is reported as holding 9999.
    for (int32_t level = 1; level <= 9999; ++level) entries.push_back({level, 1, double(level), level});
    // One entry more than there are timed levels.
    entries.push_back({5, 1, 1.0, 1});
    writeFile(recordsFile(entries));
    LevelRecords records(path);
    EXPECT_EQ(records.records().size(), 9999u);
    expectRecord(records.recordOf(5, 1), {5, 1, 5.0, 5});
    ASSERT_EQ(records.problems().size(), 2u);
    EXPECT_EQ(records.problems()[0],
              "the records file is longer than 239988 bytes, more than one entry for every level; the rest is passed over");
    EXPECT_EQ(records.problems()[1], "the records file counts 10000 entries but holds 9999 whole");
}

TEST_F(LevelRecordsTest, ANewerGamesFileOrOneThatCannotBeReadIsNeverSavedOver) {
    struct LeftCase {
        const char* what;
        std::string problem;
        void (*make)(const std::string& path);
    };
    // A version 2 file and a folder in the file's place each keep the loader from writing there;
    // records then live in memory.
    const LeftCase kCases[] = {
        {"a newer format", "records file of format version 2, newer than this game reads; it is left as it is",
         [](const std::string& p) {
             const Bytes bytes = recordsFile(1, {{1, 1, 1.0, 1}}, 2);
             std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
         }},
        {"a folder", "the records file cannot be read: Is a directory; it is left as it is",
         [](const std::string& p) { fs::create_directory(p); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make(path);
        // A folder has no bytes to compare, so only a regular file's bytes are taken.
        const Bytes before = fs::is_regular_file(path) ? fileBytes() : Bytes();
        LevelRecords records(path);
        EXPECT_TRUE(records.records().empty());
        EXPECT_EQ(records.problems(), std::vector<std::string>{c.problem});
        EXPECT_FALSE(records.savesToFile());

        // The game goes on with records in memory.
        const RecordNews news = records.offerFinishedFlight(1, 1, 10.0, 50);
        EXPECT_TRUE(news.newBestTime);
        EXPECT_FALSE(news.saved);
        EXPECT_FALSE(records.save());
        expectRecord(records.recordOf(1, 1), {1, 1, 10.0, 50});
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(fileBytes(), before);
        }
        // No temporary file is left beside the path, so saving did not start writing.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

TEST_F(LevelRecordsTest, AFailedSaveKeepsTheEarlierFileWhole) {
    LevelRecords records(path);
    records.offerFinishedFlight(1, 1, 10.0, 50);
    const Bytes before = fileBytes();
    // A folder squatting on the temporary name makes the write fail at its first step.
    fs::create_directory(path + ".tmp");
    // The new best is kept and reported, but saved is false and the earlier file stays as it was.
    const RecordNews news = records.offerFinishedFlight(1, 1, 9.0, 50);
    EXPECT_TRUE(news.newBestTime);
    EXPECT_FALSE(news.saved);
    EXPECT_EQ(fileBytes(), before);
    // With the folder gone, save writes the 9.0 second record held in memory.
    fs::remove(path + ".tmp");
    EXPECT_TRUE(records.save());
    expectRecords(LevelRecords(path), {{1, 1, 9.0, 50}});
}

TEST_F(LevelRecordsTest, WithoutAFileTheRecordsLiveInMemory) {
    // An empty path means no file: records are kept and found, but never saved.
    LevelRecords records("");
    EXPECT_FALSE(records.savesToFile());
    const RecordNews news = records.offerFinishedFlight(1, 1, 10.0, 50);
    EXPECT_TRUE(news.newBestTime);
    EXPECT_FALSE(news.saved);
    expectRecord(records.recordOf(1, 1), {1, 1, 10.0, 50});
}

TEST_F(LevelRecordsTest, TheRecordsLiveBesideTheHighScores) {
    // XDG_DATA_HOME points into the test folder for this test's scope, so the default path lands
    // inside it.
    ScopedEnv data("XDG_DATA_HOME", (folder + "/data").c_str());
    const std::string expected = folder + "/data/com.Quellen.Zarvik/Zarvik Records";
    EXPECT_EQ(defaultLevelRecordsPath(), expected);
    {
        // A LevelRecords built without a path uses the default one, and its first save creates the
        // missing folders, as the regular-file check below shows.
        LevelRecords records;
        EXPECT_EQ(records.filePath(), expected);
        EXPECT_TRUE(records.offerFinishedFlight(6, 6, 60.0, 600).saved);
    }
    EXPECT_TRUE(fs::is_regular_file(expected));
    expectRecords(LevelRecords(), {{6, 6, 60.0, 600}});
}

// A child saves new records as fast as it can and is killed at a random moment, again
// and again: whatever moment the kill comes, the file left behind loads whole.
TEST_F(LevelRecordsTest, AKillInTheMiddleOfASaveLeavesAFileThatLoadsWhole) {
    // Many levels, so that each save writes long enough to be caught in the middle.
    constexpr int kLevels = 2000;
    std::vector<Entry> entries;
    // Every level starts at 1000 seconds, so a lower level 1 time after any kill shows that a
    // child's save went through.
    for (int32_t level = 1; level <= kLevels; ++level) entries.push_back({level, 1, 1000.0, 0});
    writeFile(recordsFile(entries));

    std::random_device seed;
    std::mt19937 random(seed());
    // Each round the kill comes after a fresh random pause of 2 to 30 milliseconds.
    std::uniform_int_distribution<int> pause(2000, 30000);
    double fastest = 1000.0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child loads the file and offers ever smaller times round all 2000 levels, each a new
        // best and so a save; _exit skips exit handlers copied from the parent.
        if (child == 0) {
            LevelRecords records(path);
            double time = records.recordOf(1, 1)->bestTime;
            for (int flight = 0; flight < 10000000; ++flight) {
                // nextafter toward zero makes each time just below the last, so every offer beats
                // the record.
                time = std::nextafter(time, 0.0);
                records.offerFinishedFlight(1 + flight % kLevels, 1, time, flight);
            }
            _exit(0);
        }
        usleep(useconds_t(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the child died from the signal rather than finishing its loop.
        ASSERT_TRUE(WIFSIGNALED(status));

        // After each kill the file must load with no problems and hold every level.
        LevelRecords records(path);
        EXPECT_EQ(records.problems(), std::vector<std::string>{});
        ASSERT_EQ(records.records().size(), size_t(kLevels));
        fastest = std::min(fastest, records.recordOf(1, 1)->bestTime);
    }
    // The children did save between the kills.
    EXPECT_LT(fastest, 1000.0);
}

TEST(LevelRecordTextTest, ALevelTimeReadsAsThePanelShowsIt) {
    struct TimeCase {
        double seconds;
        const char* text;
    };
    // Seconds are cut, not rounded, so 23.999 is 0:23 and 605.5 is 10:05. Minutes are not wrapped
    // into hours. Negative and NaN show 0:00, and 1e300 and infinity share one capped text.
    const TimeCase kCases[] = {
        {0.0, "0:00"},        {23.0, "0:23"},        {23.999, "0:23"},   {59.9999, "0:59"},
        {60.0, "1:00"},       {605.5, "10:05"},      {3599.0, "59:59"},  {3600.0, "60:00"},
        {-0.5, "0:00"},       {-100.0, "0:00"},      {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {1e300, "35791394:07"}, {std::numeric_limits<double>::infinity(), "35791394:07"},
    };
    for (const auto& c : kCases) EXPECT_EQ(levelTimeText(c.seconds), c.text) << "seconds " << c.seconds;
}

TEST(LevelRecordTextTest, TheBestTimeOrItsAbsenceReadsInTheGamesWords) {
    // A null record gives the no-record text; otherwise the best time is cut to whole seconds, so
    // 23.9 gives BEST 0:23.
    EXPECT_EQ(bestTimeText(nullptr), "NO RECORD YET");
    LevelRecord record;
    record.bestTime = 23.9;
    EXPECT_EQ(bestTimeText(&record), "BEST 0:23");
    record.bestTime = 125.0;
    EXPECT_EQ(bestTimeText(&record), "BEST 2:05");
}

TEST(LevelRecordTextTest, ASplitReadsInTenthsCutTowardZeroWithItsSign) {
    struct SplitCase {
        double seconds;
        const char* text;
    };
    // Tenths are cut toward zero and the sign is kept, so 1.25 is +1.2 and -1.29 is -1.2. -0.09
    // keeps its minus while -0.0 shows a plus. Infinity and NaN give empty text.
    const SplitCase kCases[] = {
        {0.4, "+0.4"},
        {-1.2, "-1.2"},
        {1.25, "+1.2"},
        {-1.29, "-1.2"},
        {0.09, "+0.0"},
        {-0.09, "-0.0"},
        {0.0, "+0.0"},
        {-0.0, "+0.0"},
        // Less than a microsecond either way is even.
        {-4e-7, "+0.0"},
        {0.1, "+0.1"},
        // 24.5 - 23.3 is 1.1999999999999993 in doubles, and still reads as 1.2 behind.
        {24.5 - 23.3, "+1.2"},
        {23.3 - 24.5, "-1.2"},
        {0.1 + 0.2, "+0.3"},
        {1.19999, "+1.1"},
        {65.43, "+65.4"},
        {-100.0, "-100.0"},
        {1e300, "+1000000000.0"},
        {-1e300, "-1000000000.0"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(splitText(c.seconds), c.text) << "seconds " << c.seconds;
}

}  // namespace
