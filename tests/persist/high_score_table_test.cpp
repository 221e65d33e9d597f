/*
 * Tests HighScoreTable, which keeps ten entries of a three-letter name and an unsigned 32-bit
 * score in descending order. The file holds 8-byte records (three name bytes, a fourth byte, then
 * the score with its most significant byte first); missing or cut records fall back to defaults.
 * An insert writes the file even when the score does not qualify, destroying the table writes it
 * too, and save reports whether writing, through a temporary ".tmp" file, succeeded. makeTableBox
 * renders the table as a text box, and the default path comes from the game data folder.
 */
#include "persist/high_score_table.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/text_box.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty vector.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// trunc ensures a shorter pattern fully replaces an earlier, longer file.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Entry i of a file made by filePattern: name "Fi" plus the letter a..j, score
// 0x01000000 * (i + 1) + i, so every byte of every entry is known.
uint32_t patternScore(int i) { return 0x01000000u * uint32_t(i + 1) + uint32_t(i); }

// Whole 8-byte entries are appended until the length is reached and the last one is then cut, e.g.
// length 79 keeps nine entries and seven bytes of the tenth. Entry 0 is "F0a" with score
// 0x01000000.
std::vector<unsigned char> filePattern(size_t length) {
    std::vector<unsigned char> bytes;
    for (int i = 0; bytes.size() < length; ++i) {
        const uint32_t s = patternScore(i);
        const unsigned char entry[8] = {'F', uint8_t('0' + i % 10), uint8_t('a' + i % 26), 0,
                                        uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
        bytes.insert(bytes.end(), entry, entry + 8);
    }
    bytes.resize(length);
    return bytes;
}

void expectDefault(const HighScoreEntry& e) {
    EXPECT_STREQ(e.name, "Q_L");
    EXPECT_EQ(e.score, 10000u);
}

class HighScoreTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zarvik_scores_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/Zarvik High Scores";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    std::string path;
};

// Only a score strictly above the lowest entry qualifies; the largest unsigned value must not wrap
// or be refused.
TEST_F(HighScoreTableTest, NewTableHoldsTheDefaultsAndOnlyABetterScoreQualifies) {
    HighScoreTable table(path);
    for (int i = 0; i < kHighScoreEntries; ++i) expectDefault(table.entry(i));
    EXPECT_TRUE(table.qualifies(10001));
    EXPECT_FALSE(table.qualifies(10000));
    EXPECT_FALSE(table.qualifies(0));
    EXPECT_TRUE(table.qualifies(0xFFFFFFFFu));
}

// All defaults are equal, so the dropped last entry shows only as the count of defaults after the
// new first entry.
TEST_F(HighScoreTableTest, ABetterScoreGoesFirstAndPushesTheLastEntryOut) {
    HighScoreTable table(path);
    table.insert("ABC", 10001);
    EXPECT_STREQ(table.entry(0).name, "ABC");
    EXPECT_EQ(table.entry(0).score, 10001u);
    for (int i = 1; i < kHighScoreEntries; ++i) expectDefault(table.entry(i));
}

// 15000 ties with E5f and goes below it; E9j, the lowest, falls off the end.
TEST_F(HighScoreTableTest, AScoreInTheMiddleMovesTheLowerEntriesDownAndDropsTheLast) {
    // Entries "E0a".."E9j" with scores 20000, 19000, ... 11000.
    std::vector<unsigned char> bytes;
    for (int i = 0; i < kHighScoreEntries; ++i) {
        const uint32_t s = 20000 - 1000 * uint32_t(i);
        const unsigned char entry[8] = {'E', uint8_t('0' + i), uint8_t('a' + i), 0,
                                        uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
        bytes.insert(bytes.end(), entry, entry + 8);
    }
    writeBytes(path, bytes);
    HighScoreTable table(path);
    table.insert("MID", 15000);
    const char* const kExpected[] = {"E0a", "E1b", "E2c", "E3d", "E4e", "E5f", "MID", "E6g", "E7h", "E8i"};
    const uint32_t kScores[] = {20000, 19000, 18000, 17000, 16000, 15000, 15000, 14000, 13000, 12000};
    for (int i = 0; i < kHighScoreEntries; ++i) {
        EXPECT_STREQ(table.entry(i).name, kExpected[i]) << "entry " << i;
        EXPECT_EQ(table.entry(i).score, kScores[i]) << "entry " << i;
    }
}

TEST_F(HighScoreTableTest, AnEqualScoreStaysBelowTheEarlierOne) {
    HighScoreTable table(path);
    table.insert("AAA", 20000);
    table.insert("BBB", 20000);
    EXPECT_STREQ(table.entry(0).name, "AAA");
    EXPECT_STREQ(table.entry(1).name, "BBB");
}

// Names are padded with blanks or cut to three letters, and the fourth byte is always zero.
TEST_F(HighScoreTableTest, ShortNamesArePaddedWithBlanks) {
    struct NameCase {
        const char* given;
        const char* stored;
    };
    const NameCase kCases[] = {{"AB", "AB "}, {"X", "X  "}, {"", "   "}, {"ABCD", "ABC"}};
    for (const auto& c : kCases) {
        fs::remove(path);
        HighScoreTable table(path);
        table.insert(c.given, 20000);
        EXPECT_STREQ(table.entry(0).name, c.stored) << "name " << c.given;
        EXPECT_EQ(table.entry(0).name[3], 0);
    }
}

// The insert writes a full 80-byte file even though no entry changed.
TEST_F(HighScoreTableTest, ALowScoreChangesNothingButTheFileIsWrittenAllTheSame) {
    ASSERT_FALSE(fs::exists(path));
    HighScoreTable table(path);
    table.insert("X", 5);
    for (int i = 0; i < kHighScoreEntries; ++i) expectDefault(table.entry(i));
    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(memcmp(bytes.data(), "Q_L\0\0\0\x27\x10", 8), 0);
}

// 0x01020304 + 0xC0000000 = 0xC1020304, stored as C1 02 03 04; "Z" is padded with two blanks. A
// new table read from the same file must reproduce every entry.
TEST_F(HighScoreTableTest, TheFileHoldsTenEntriesWithTheMostSignificantByteFirst) {
    HighScoreTable table(path);
    table.insert("ABC", 0x01020304u + 0xC0000000u);
    table.insert("Z", 0x00ABCDEFu);
    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 80u);
    const unsigned char first[8] = {'A', 'B', 'C', 0, 0xC1, 0x02, 0x03, 0x04};
    const unsigned char second[8] = {'Z', ' ', ' ', 0, 0x00, 0xAB, 0xCD, 0xEF};
    const unsigned char rest[8] = {'Q', '_', 'L', 0, 0x00, 0x00, 0x27, 0x10};
    EXPECT_EQ(memcmp(bytes.data(), first, 8), 0);
    EXPECT_EQ(memcmp(bytes.data() + 8, second, 8), 0);
    for (int i = 2; i < kHighScoreEntries; ++i) EXPECT_EQ(memcmp(bytes.data() + 8 * i, rest, 8), 0) << "entry " << i;

    HighScoreTable reread(path);
    for (int i = 0; i < kHighScoreEntries; ++i) {
        EXPECT_STREQ(reread.entry(i).name, table.entry(i).name);
        EXPECT_EQ(reread.entry(i).score, table.entry(i).score);
    }
}

TEST_F(HighScoreTableTest, AFileOfAnyLengthGivesItsWholeEntriesAndDefaultsAfterThem) {
    struct LengthCase {
        size_t length;
        int entriesTaken;
    };
    // A cut entry keeps its whole default; bytes past the table are never read.
    const LengthCase kCases[] = {{0, 0}, {7, 0}, {79, 9}, {80, 10}, {200, 10}};
    for (const auto& c : kCases) {
        writeBytes(path, filePattern(c.length));
        HighScoreTable table(path);
        for (int i = 0; i < kHighScoreEntries; ++i) {
            SCOPED_TRACE("length " + std::to_string(c.length) + " entry " + std::to_string(i));
            if (i < c.entriesTaken) {
                const char name[4] = {'F', char('0' + i), char('a' + i), 0};
                EXPECT_STREQ(table.entry(i).name, name);
                EXPECT_EQ(table.entry(i).score, patternScore(i));
            } else {
                expectDefault(table.entry(i));
            }
        }
    }
}

// A zero byte among the first three becomes a blank; the fourth byte, here 'Z', is not part of the
// name. The score bytes 0, 0, 0, 9 give 9.
TEST_F(HighScoreTableTest, MissingLettersBecomeBlanksAndTheFourthByteEndsTheName) {
    std::vector<unsigned char> bytes = filePattern(80);
    const unsigned char odd[8] = {0, 'k', 0, 'Z', 0, 0, 0, 9};
    memcpy(bytes.data(), odd, 8);
    writeBytes(path, bytes);
    HighScoreTable table(path);
    EXPECT_STREQ(table.entry(0).name, " k ");
    EXPECT_EQ(table.entry(0).score, 9u);
}

// With a folder occupying the ".tmp" name, both the explicit save and the write on destruction
// fail, so the file on disk keeps OLD while the table in memory already shows NEW.
TEST_F(HighScoreTableTest, ASaveThatFailsBeforeItsRenameLeavesThePreviousFileWhole) {
    {
        HighScoreTable table(path);
        table.insert("OLD", 50000);
    }
    const std::vector<unsigned char> before = readBytes(path);
    ASSERT_EQ(before.size(), 80u);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A folder squatting on the temporary name makes the write fail at its first step.
    fs::create_directory(path + ".tmp");
    {
        HighScoreTable table(path);
        EXPECT_STREQ(table.entry(0).name, "OLD");
        table.insert("NEW", 60000);
        EXPECT_FALSE(table.save());
        EXPECT_STREQ(table.entry(0).name, "NEW");
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(fs::is_directory(path + ".tmp"));

    fs::remove(path + ".tmp");
    HighScoreTable table(path);
    EXPECT_STREQ(table.entry(0).name, "OLD");
    table.insert("NEW", 60000);
    EXPECT_TRUE(table.save());
    EXPECT_STREQ(HighScoreTable(path).entry(0).name, "NEW");
}

TEST_F(HighScoreTableTest, ClosingTheTableWritesIt) {
    // A 7-byte file holds no whole entry; closing the table rewrites it as a full file of
    // defaults.
    writeBytes(path, filePattern(7));
    { HighScoreTable table(path); }
    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(memcmp(bytes.data(), "Q_L\0\0\0\x27\x10", 8), 0);
}

// Twelve lines of 15 characters: a title, a rule, then ten entries. Scores show their last seven
// digits with leading zeros, e.g. 12345678 gives 2345678 and 12000 gives 0012000, then five blanks
// and the padded name.
TEST_F(HighScoreTableTest, TheTableBoxShowsSevenDigitsFiveBlanksAndTheName) {
    HighScoreTable table(path);
    table.insert("ABC", 12345678);
    table.insert("d", 12000);
    std::unique_ptr<TextBox> box(table.makeTableBox());
    const std::string& text = box->text();
    ASSERT_EQ(text.size(), 180u);
    EXPECT_EQ(text.substr(0, 15), "  HIGH SCORES  ");
    EXPECT_EQ(text.substr(15, 15), "---------------");
    EXPECT_EQ(text.substr(30, 15), "2345678     ABC");
    EXPECT_EQ(text.substr(45, 15), "0012000     d  ");
    for (int line = 4; line < 12; ++line) EXPECT_EQ(text.substr(15 * line, 15), "0010000     Q_L") << "line " << line;
    EXPECT_EQ(box->charsPerLine(), 15);
    EXPECT_FLOAT_EQ(box->position().x, -0.5f);
    EXPECT_FLOAT_EQ(box->position().y, 0.9f);
    EXPECT_FLOAT_EQ(box->bottomRightCorner().x, 0.5f);
    EXPECT_FLOAT_EQ(box->bottomRightCorner().y, -0.9f);
    EXPECT_DOUBLE_EQ(box->lifetimeSeconds(), 86400.0);
    EXPECT_TRUE(box->isScreenSpace());
    EXPECT_FALSE(box->isScrolling());
}

// Working out the default path already creates the game folder; the default-constructed table then
// writes its file there on insert.
TEST_F(HighScoreTableTest, TheFileLivesInTheGameFolderOfTheDataFolder) {
    const std::string data = folder + "/not/yet/made";
    ScopedEnv env("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(defaultHighScorePath(), data + "/com.Quellen.Zarvik/Zarvik High Scores");
    EXPECT_TRUE(fs::is_directory(data + "/com.Quellen.Zarvik"));

    HighScoreTable table;
    table.insert("ABC", 20000);
    EXPECT_TRUE(fs::exists(data + "/com.Quellen.Zarvik/Zarvik High Scores"));
}

TEST_F(HighScoreTableTest, WithoutADataFolderSettingTheHomeFolderIsUsed) {
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", folder.c_str());
    EXPECT_EQ(defaultHighScorePath(), folder + "/.local/share/com.Quellen.Zarvik/Zarvik High Scores");
}

// The data folder name alone is 1000 characters, so no path is given; the table still works in
// memory but cannot save.
TEST_F(HighScoreTableTest, APathTooLongKeepsTheTableInMemory) {
    const std::string data = folder + "/" + std::string(1000, 'x');
    ScopedEnv env("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(defaultHighScorePath(), "");
    HighScoreTable table;
    EXPECT_EQ(table.filePath(), "");
    table.insert("ABC", 20000);
    EXPECT_STREQ(table.entry(0).name, "ABC");
    EXPECT_FALSE(table.save());
    // The non-throwing overload is used, since querying a name this long can fail.
    std::error_code error;
    EXPECT_FALSE(fs::exists(data, error));
}

// The folder name holds bytes outside ASCII; scores written there by one table must be read back
// by the next.
TEST_F(HighScoreTableTest, AFolderWithAnAccentedNameKeepsTheScores) {
    const std::string data = folder + "/caf\xc3\xa9";
    ScopedEnv env("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(defaultHighScorePath(), data + "/com.Quellen.Zarvik/Zarvik High Scores");
    {
        HighScoreTable table;
        table.insert("ABC", 20000);
    }
    HighScoreTable again;
    EXPECT_STREQ(again.entry(0).name, "ABC");
    EXPECT_EQ(again.entry(0).score, 20000u);
}

}  // namespace
