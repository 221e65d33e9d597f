/*
 * Tests FrameLog, which gathers frame times in microseconds through record and writes them all on
 * write, one decimal number per line in the order recorded, returning false when the path cannot
 * be written. Each test works in its own temporary folder, made before the test and removed with
 * everything in it afterwards.
 */
#include "shell/frame_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FrameLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place and creates the folder, so pattern then holds
        // its path.
        char pattern[] = "/tmp/zarvik-frame-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
};

TEST_F(FrameLogTest, EveryFrameIsALineOfItsMicrosecondsInTheOrderShown) {
    struct LogCase {
        std::vector<uint64_t> shown;
        std::string file;
    };
    // An empty log writes an empty file. Values beyond 32 bits, up to the largest uint64_t, are
    // written in full.
    const LogCase cases[] = {
        {{}, ""},
        {{0}, "0\n"},
        {{16667, 33334, 50001}, "16667\n33334\n50001\n"},
        // The clock's whole range, past what 32 bits hold.
        {{4294967296u, 18446744073709551615u}, "4294967296\n18446744073709551615\n"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/frames.txt";
        FrameLog log(path);
        for (uint64_t t : c.shown) log.record(t);
        EXPECT_EQ(log.frames(), c.shown.size());
        ASSERT_TRUE(log.write());
        EXPECT_EQ(read(path), c.file);
    }
}

// The leftover text is discarded, and the second write holds both frames rather than adding only
// the new one.
TEST_F(FrameLogTest, WritingAgainReplacesTheFileWithTheWholeLog) {
    const std::string path = folder + "/frames.txt";
    std::ofstream(path) << "left from an earlier run\n";
    FrameLog log(path);
    log.record(10);
    ASSERT_TRUE(log.write());
    log.record(20);
    ASSERT_TRUE(log.write());
    EXPECT_EQ(read(path), "10\n20\n");
}

TEST_F(FrameLogTest, ALogThatCannotBeWrittenFailsAndTouchesNothing) {
    // A folder that is not there, and a file standing where the log's folder should be.
    const std::string blocker = folder + "/not-a-folder";
    std::ofstream(blocker) << "kept\n";
    // A missing folder, a file in place of the folder, and an empty path all fail. The blocking
    // file keeps its text and no folder is created.
    for (const std::string& path : {folder + "/missing/frames.txt", blocker + "/frames.txt", std::string()}) {
        SCOPED_TRACE(path);
        FrameLog log(path);
        log.record(1);
        EXPECT_FALSE(log.write());
    }
    EXPECT_EQ(read(blocker), "kept\n");
    EXPECT_FALSE(fs::exists(folder + "/missing"));
}

}  // namespace
