/*
 * Tests how the game's data folder is resolved from XDG_DATA_HOME and HOME, and how gameDataPath
 * builds a path inside it, making the folders on the way. Every test works inside a fresh
 * temporary folder made in SetUp and removed in TearDown, and ScopedEnv sets or unsets a variable
 * for the rest of its scope.
 */
#include "persist/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the array in place, so the array then holds the name of
        // the created folder.
        char pattern[] = "/tmp/zarvik_data_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
};

// Only an absolute data setting is used; an unset, relative or empty one falls back to HOME plus
// .local/share, and without a usable HOME the result is empty.
TEST_F(DataFolderTest, TheDataFolderSettingWinsWhenAbsoluteAndTheHomeFolderServesOtherwise) {
    struct FolderCase {
        const char* dataHome;  // null: unset
        const char* home;      // null: unset
        std::string expected;  // relative to the test's folder; "-" for none
    };
    const FolderCase kCases[] = {
        {"/data", "/home", "/data/com.Quellen.Zarvik"},
        {nullptr, "/home", "/home/.local/share/com.Quellen.Zarvik"},
        {"relative/data", "/home", "/home/.local/share/com.Quellen.Zarvik"},
        {"", "/home", "/home/.local/share/com.Quellen.Zarvik"},
        {nullptr, nullptr, "-"},
        {"relative", "", "-"},
    };
    for (const auto& c : kCases) {
        // Absolute values are rebased under the temporary folder so nothing outside it is touched;
        // relative and empty values are passed as they are.
        const std::string dataHome = c.dataHome != nullptr && c.dataHome[0] == '/' ? folder + c.dataHome
                                     : c.dataHome != nullptr                       ? c.dataHome
                                                                                   : "";
        const std::string home = c.home != nullptr && c.home[0] == '/' ? folder + c.home : c.home != nullptr ? c.home : "";
        // A null value unsets the variable for this case.
        ScopedEnv data("XDG_DATA_HOME", c.dataHome != nullptr ? dataHome.c_str() : nullptr);
        ScopedEnv homeEnv("HOME", c.home != nullptr ? home.c_str() : nullptr);
        SCOPED_TRACE(std::string("data ") + (c.dataHome ? c.dataHome : "(unset)") + ", home " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(gameDataFolder(), c.expected == "-" ? "" : folder + c.expected);
        // Working out the folder creates nothing.
        EXPECT_FALSE(fs::exists(folder + "/data"));
        EXPECT_FALSE(fs::exists(folder + "/home"));
    }
}

// Neither not nor yet exists beforehand, so the first call must create the whole chain down to the
// game folder.
TEST_F(DataFolderTest, APathInsideTheGameFolderHasEveryFolderOnTheWayMade) {
    ScopedEnv data("XDG_DATA_HOME", (folder + "/not/yet").c_str());
    const std::string game = folder + "/not/yet/com.Quellen.Zarvik";
    EXPECT_EQ(gameDataPath("Zarvik Records"), game + "/Zarvik Records");
    EXPECT_TRUE(fs::is_directory(game));
    EXPECT_EQ(gameDataPath("Best Runs/level3.zrun"), game + "/Best Runs/level3.zrun");
    EXPECT_TRUE(fs::is_directory(game + "/Best Runs"));
    // Only folders are made: the file itself is left for whoever writes it.
    EXPECT_FALSE(fs::exists(game + "/Best Runs/level3.zrun"));
    // An empty name gives an empty result.
    EXPECT_EQ(gameDataPath(""), "");
}

TEST_F(DataFolderTest, APathTooLongOrAFolderThatCannotBeMadeGivesNoPathAndCreatesNothing) {
    const std::string data = folder + "/data";
    ScopedEnv env("XDG_DATA_HOME", data.c_str());
    const std::string game = data + "/com.Quellen.Zarvik/";
    // The longest path that fits, and one character more.
    const std::string fits(kMaxDataPathLength - game.size(), 'x');
    EXPECT_EQ(gameDataPath(fits + "x"), "");
    // The refused path made no folder at all, not even the data folder.
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(gameDataPath(fits), game + fits);

    // A file squatting where a folder must go.
    std::ofstream(game + "Best Runs") << "not a folder";
    EXPECT_EQ(gameDataPath("Best Runs/level1.zrun"), "");
}

}  // namespace
