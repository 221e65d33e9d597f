/*
 * Checks the level identity helpers. levelFileHash is checked over byte ranges against known
 * 64-bit FNV-1a values and against every one-bit edit. hashLevelFile reads a file from disk and
 * must agree with levelFileHash on the same bytes, at lengths around 65536. When a path cannot be
 * read or is too long it returns false and leaves the output alone. isTimedLevel is checked across
 * its accepted range. Each file test gets a fresh folder from mkdtemp in SetUp, and TearDown
 * deletes it.
 */
#include "persist/level_identity.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(LevelFileHashTest, HashesBytesAsSixtyFourBitFnv1a) {
    struct HashCase {
        std::string bytes;
        uint64_t hash;
    };
    // The published FNV-1a test values, and a zero byte, which must count like any other.
    const HashCase kCases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        {std::string("\0", 1), 0xaf63bd4c8601b7dfull},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(levelFileHash(c.bytes.data(), c.bytes.size()), c.hash) << "bytes \"" << c.bytes << "\"";
    }
}

TEST(LevelFileHashTest, AnyEditOfALevelFileChangesItsHash) {
    // A small level-like text, short enough that every byte position can be edited in turn.
    std::string level = "7 26\nLEVEL 1: FIRST FLIGHT\nStars\n0 0 40 3000\n";
    const uint64_t original = levelFileHash(level.data(), level.size());
    for (size_t i = 0; i < level.size(); ++i) {
        std::string edited = level;
        // XOR with 1 changes exactly one bit, the smallest edit a byte can take; for example '7'
        // becomes '6'.
        edited[i] = char(edited[i] ^ 1);
        EXPECT_NE(levelFileHash(edited.data(), edited.size()), original) << "byte " << i;
    }
    // Hashing one byte fewer shows that dropping a byte is seen as well as changing one.
    EXPECT_NE(levelFileHash(level.data(), level.size() - 1), original);
}

class HashLevelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place and creates the folder, so each test gets its own
        // folder; a null return fails the setup before any test body runs.
        char pattern[] = "/tmp/zarvik_hash_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // remove_all deletes the folder with every file a test wrote into it.
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
};

TEST_F(HashLevelFileTest, AFileHashesAsItsBytesWhateverItsLength) {
    // Lengths about the reader's piece size, so a file is hashed the same however it is cut.
    const size_t kLengths[] = {0, 1, 65535, 65536, 65537, 3 * 65536 + 17};
    for (size_t length : kLengths) {
        std::vector<char> bytes(length);
        // The i >> 9 term shifts the pattern every 512 bytes, so the bytes do not simply repeat
        // every 256 as i * 7 alone would.
        for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 7 + (i >> 9));
        const std::string path = folder + "/level" + std::to_string(length) + ".txt";
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // file is hashed; binary keeps the bytes exact.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        uint64_t hash = 0;
        ASSERT_TRUE(hashLevelFile(path, hash)) << "length " << length;
        EXPECT_EQ(hash, levelFileHash(bytes.data(), bytes.size())) << "length " << length;
    }
}

TEST_F(HashLevelFileTest, TheGamesOwnLevelsHashAsTheirBytes) {
    const std::string path = std::string(ZARVIK_SOURCE_DIR) + "/resources/level1.txt";
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    // An empty read means the file was not found, so the test stops rather than compare hashes of
    // nothing.
    ASSERT_FALSE(bytes.empty());
    uint64_t hash = 0;
    ASSERT_TRUE(hashLevelFile(path, hash));
    EXPECT_EQ(hash, levelFileHash(bytes.data(), bytes.size()));
}

TEST_F(HashLevelFileTest, AFileThatCannotBeReadOrIsTooLongLeavesTheHashAlone) {
    const std::string path = folder + "/level1.txt";
    std::ofstream(path) << "0123456789";
    uint64_t hash = 42;
    // A limit equal to the file's length, 10 here, is still accepted, so the limit is inclusive.
    EXPECT_TRUE(hashLevelFile(path, hash, 10));
    EXPECT_EQ(hash, levelFileHash("0123456789", 10));

    struct RefusedCase {
        std::string path;
        size_t maxBytes;
    };
    // A limit one byte short of the file, a missing file, a folder and an empty path must each be
    // refused.
    const RefusedCase kCases[] = {
        {path, 9},
        {folder + "/missing.txt", kMaxHashedLevelBytes},
        {folder, kMaxHashedLevelBytes},
        {"", kMaxHashedLevelBytes},
    };
    for (const auto& c : kCases) {
        // Resetting to 42 before each case makes any write by hashLevelFile show up.
        hash = 42;
        EXPECT_FALSE(hashLevelFile(c.path, hash, c.maxBytes)) << c.path << " within " << c.maxBytes;
        EXPECT_EQ(hash, 42u) << c.path;
    }
}

TEST(TimedLevelTest, OnlyTheFlownLevelNumbersAreTimed) {
    struct LevelCase {
        int32_t level;
        bool timed;
    };
    // Timed levels run from 1 through 9999. Both edges are checked with their neighbours 0 and
    // 10000, along with the int32 extremes.
    const LevelCase kCases[] = {{INT32_MIN, false}, {-1, false}, {0, false},     {1, true},
                                {15, true},         {9999, true}, {10000, false}, {INT32_MAX, false}};
    for (const auto& c : kCases) EXPECT_EQ(isTimedLevel(c.level), c.timed) << "level " << c.level;
}

}  // namespace
