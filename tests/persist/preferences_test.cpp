/*
 * Exercises the preferences store, a text file of Key=value lines that readPreferences loads into
 * the shared settings and a GameContext, and that writePreferences, writeControlPreferences and
 * writePreference update. readPreference fetches one stored integer and gives -1 when the key is
 * absent. PreferencesTest gives each test a fresh temporary folder holding three level files,
 * points the data folder variable at them and points the preferences path inside it, so whether
 * Continue is offered depends on which level files exist. The tests cover first runs, exact round
 * trips, broken or hostile files falling back to defaults, range edges, unknown keys surviving a
 * rewrite, failed writes leaving the old file whole, and how the file's location is found.
 */
#include "persist/preferences.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/game_context.h"
#include "core/platform.h"
#include "core/settings.h"
#include "level/level_set.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Binary mode with an explicit length, so test strings holding NUL or 0xff bytes reach the disk
// unchanged and nothing is appended.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/zarvik_prefs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Three level files (0 to 2): levels 1 and 2 can be continued.
        fs::create_directory(folder + "/data");
        // The files are named level0 to level2, so a stored LastLevel of 3 points past the last
        // one.
        for (int n = 0; n < 3; ++n) writeText(folder + "/data/level" + std::to_string(n) + ".txt", "1 5\nLEVEL\n");
        // Kept as a member so the variable stays set for the whole test; the data folder is filled
        // before it is pointed at.
        data = std::make_unique<ScopedEnv>("ZARVIK_DATA_DIR", (folder + "/data").c_str());
        path = folder + "/config/com.Quellen.Zarvik/preferences";
        // Neither the config folder nor the file exists yet, so the first-run test sees no file
        // and writes must create the parent folders themselves.
        setPreferencesPath(path);
        // settings is shared across tests, so it is reset here and again in TearDown to keep one
        // test's values out of the next.
        settings = Settings{};
        // Every GameContext handed to readPreferences in these tests is given a LevelSet first.
        context.levelSet = std::make_unique<LevelSet>();
    }
    void TearDown() override {
        // An empty path makes preferencesPath fall back to the environment, as the last test
        // relies on.
        setPreferencesPath("");
        settings = Settings{};
        fs::remove_all(folder);
    }

    void expectDefaultSettings() {
        EXPECT_EQ(settings.music, 1);
        EXPECT_EQ(settings.sound, 1);
        EXPECT_EQ(settings.highDetail, 0);
        EXPECT_EQ(settings.invert, 0);
        EXPECT_EQ(settings.classicTiming, 0);
        EXPECT_EQ(settings.fullScreen, 0);
        EXPECT_EQ(settings.pauseWhenInactive, 1);
    }

    // operator[] inserts false for an item the platform was never told about, so an untouched item
    // reads as unchecked.
    bool checked(int item) { return fake.itemChecked[{kSettingsMenu, item}]; }

    // Continue counts as enabled only when the platform was told so; no entry at all means
    // disabled.
    bool continueEnabled() {
        auto found = fake.commandEnabled.find(kCommandContinue);
        return found != fake.commandEnabled.end() && found->second;
    }

    FakePlatform fake;
    std::string folder;
    std::string path;
    std::unique_ptr<ScopedEnv> data;
    GameContext context;
};

TEST_F(PreferencesTest, FirstRunKeepsTheDefaultsAndOffersNoContinue) {
    ASSERT_FALSE(fs::exists(path));
    // With no file, readPreferences must leave the defaults and still push them to the menus.
    readPreferences(context);
    expectDefaultSettings();
    EXPECT_EQ(context.level, 0);
    // The menu items line up with the defaults: 1 and 2 for music and sound on, 3 and 4 for high
    // detail and invert off.
    EXPECT_TRUE(checked(1));
    EXPECT_TRUE(checked(2));
    EXPECT_FALSE(checked(3));
    EXPECT_FALSE(checked(4));
    EXPECT_FALSE(fake.commandChecked.at(kCommandClassicTiming));
    EXPECT_FALSE(fake.commandChecked.at(kCommandFullScreen));
    EXPECT_TRUE(fake.commandChecked.at(kCommandPauseWhenInactive));
    // Level 0 means no flight to continue.
    EXPECT_FALSE(continueEnabled());
    // A missing file answers -1 for every key, including ones readPreferences never writes itself.
    for (const char* key :
         {"Music", "Sound", "HighDetail", "LastLevel", "Invert", "ClassicTiming", "FullScreen", "PauseWhenInactive", "Ghosts"}) {
        EXPECT_EQ(readPreference(key), -1);
    }
}

TEST_F(PreferencesTest, EveryValueComesBackAtTheNextRun) {
    settings.music = 0;
    settings.sound = 1;
    settings.highDetail = 1;
    settings.invert = 1;
    settings.classicTiming = 1;
    settings.fullScreen = 1;
    settings.pauseWhenInactive = 0;
    settings.ghosts = 0;
    context.level = 2;
    // Writes through a pointer to the context so LastLevel comes from context.level.
    writePreferences(&context);
    // The layout is fixed: one line per key in this order, no spaces, each ending in a newline.
    EXPECT_EQ(readText(path),
              "Music=0\nSound=1\nHighDetail=1\nLastLevel=2\nInvert=1\nClassicTiming=1\nFullScreen=1\n"
              "PauseWhenInactive=0\nGhosts=0\n");
    // The write goes through a file at path + ".tmp", which must be gone once it succeeds.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    settings = Settings{};
    // A fresh context starts at level 0, so level 2 can only come from the file.
    GameContext next;
    next.levelSet = std::make_unique<LevelSet>();
    readPreferences(next);
    EXPECT_EQ(settings.music, 0);
    EXPECT_EQ(settings.sound, 1);
    EXPECT_EQ(settings.highDetail, 1);
    EXPECT_EQ(settings.invert, 1);
    EXPECT_EQ(settings.classicTiming, 1);
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_EQ(settings.pauseWhenInactive, 0);
    EXPECT_EQ(settings.ghosts, 0);
    EXPECT_EQ(next.level, 2);
    EXPECT_FALSE(checked(1));
    EXPECT_TRUE(checked(3));
    EXPECT_TRUE(checked(4));
    EXPECT_TRUE(fake.commandChecked.at(kCommandClassicTiming));
    EXPECT_TRUE(fake.commandChecked.at(kCommandFullScreen));
    EXPECT_FALSE(fake.commandChecked.at(kCommandPauseWhenInactive));
    // Item 5 follows ghosts, turned off above.
    EXPECT_FALSE(checked(5));
    // Level 2 has a level file and the menus exist, so Continue is offered.
    EXPECT_TRUE(continueEnabled());
}

TEST_F(PreferencesTest, ContinueNeedsALevelToFlyAndTheGameMenu) {
    struct ContinueCase {
        int32_t storedLevel;
        bool menus;
        bool enabled;
    };
    // Level 3 is past the last file: every level was passed.
    const ContinueCase kCases[] = {{1, true, true}, {2, true, true}, {3, true, false}, {0, true, false},
                                   {2, false, false}};
    for (const auto& c : kCases) {
        // Each case writes its own one-line file inside the temporary folder and points the store
        // at it.
        writeText(folder + "/p", "LastLevel=" + std::to_string(c.storedLevel) + "\n");
        setPreferencesPath(folder + "/p");
        // Cleared so an earlier case's enabled command cannot leak into this one.
        fake.commandEnabled.clear();
        fake.menusExist = c.menus;
        GameContext next;
        next.levelSet = std::make_unique<LevelSet>();
        readPreferences(next);
        // The stored level is taken even when Continue stays off, as with 3 or 0.
        EXPECT_EQ(next.level, c.storedLevel);
        EXPECT_EQ(continueEnabled(), c.enabled) << "level " << c.storedLevel << " menus " << c.menus;
    }
}

TEST_F(PreferencesTest, ABrokenFileKeepsEveryDefault) {
    // Each file must leave every default: empty, non-numeric, outside 32 bits, -1, integers that
    // are no valid setting, malformed lines, overlong lines, embedded control bytes and raw
    // binary.
    const std::string kFiles[] = {
        "",
        "Music=abc\nSound=\nHighDetail=1.5\nLastLevel=0x2\nInvert=1 1\n",
        "Music=2147483648\nSound=-2147483649\nHighDetail=99999999999999999999\nLastLevel=9e9\nInvert=+\n",
        "Music=-1\nSound=-1\nHighDetail=-1\nLastLevel=-1\nInvert=-1\n",
        // Integers that are no setting: a setting is on or off, a level is never negative.
        "Music=7\nSound=-3\nHighDetail=2\nLastLevel=-5\nInvert=100\n",
        "ClassicTiming=2\nFullScreen=-1\nPauseWhenInactive=30\n",
        "ClassicTiming=yes\nFullScreen=1e3\nPauseWhenInactive=\n",
        "Music\nSound 0\n=1\nHigh Detail=1\nLastLevel==2\n",
        "Music=0" + std::string(300, ' ') + "\nSound=" + std::string(300, '0') + "\n",
        std::string("Music=0\0\nSound=0\xff\nInvert=\x01" "1\n", 28),
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\xe0\x10\0\0", 28),
    };
    for (const std::string& file : kFiles) {
        // The path's folder does not exist at setup, so it is made before the first write.
        fs::create_directories(fs::path(path).parent_path());
        writeText(path, file);
        settings = Settings{};
        // The context is reused across cases, so its level is reset each time.
        context.level = 0;
        readPreferences(context);
        // SCOPED_TRACE tags the expectations that follow with the file being tried.
        SCOPED_TRACE("file: " + file);
        expectDefaultSettings();
        EXPECT_EQ(context.level, 0);
        EXPECT_FALSE(continueEnabled());
    }
}

TEST_F(PreferencesTest, ValuesAreThirtyTwoBitIntegers) {
    fs::create_directories(fs::path(path).parent_path());
    // The reader accepts the full int32 range, spaces around a value, a trailing carriage return
    // and a leading plus sign, though the 300-space line above is refused.
    writeText(path, "Music=2147483647\nSound=-2147483648\nHighDetail= 12 \r\nInvert=+4\n");
    EXPECT_EQ(readPreference("Music"), INT32_MAX);
    EXPECT_EQ(readPreference("Sound"), INT32_MIN);
    EXPECT_EQ(readPreference("HighDetail"), 12);
    EXPECT_EQ(readPreference("Invert"), 4);

    // writePreference is the raw store: it keeps a negative LastLevel that readPreferences would
    // refuse.
    writePreference("LastLevel", -7);
    EXPECT_EQ(readPreference("LastLevel"), -7);
    // A key that could not be read back is not written.
    writePreference("Bad Key", 3);
    // A key with a newline would split into two lines and overwrite Sound; the check on Sound
    // shows it did not.
    writePreference("Music\nSound", 3);
    EXPECT_EQ(readText(path).find("Bad"), std::string::npos);
    EXPECT_EQ(readPreference("Sound"), INT32_MIN);
    EXPECT_EQ(readPreference("Music"), INT32_MAX);
}

TEST_F(PreferencesTest, AFileCutShortKeepsWhatItHolds) {
    fs::create_directories(fs::path(path).parent_path());
    // The cut falls inside a key name: complete lines still apply and the partial one is ignored,
    // leaving highDetail at its default.
    writeText(path, "Music=0\nSound=0\nHighDet");
    readPreferences(context);
    EXPECT_EQ(settings.music, 0);
    EXPECT_EQ(settings.sound, 0);
    EXPECT_EQ(settings.highDetail, 0);
    EXPECT_EQ(settings.invert, 0);
}

TEST_F(PreferencesTest, UnknownKeysAreIgnoredAndKept) {
    fs::create_directories(fs::path(path).parent_path());
    // Keys are case sensitive, so the later "music=1" does not override Music=0, and the comment
    // line is skipped.
    writeText(path, "Colour=5\nMusic=0\n# a note\nmusic=1\n");
    readPreferences(context);
    EXPECT_EQ(settings.music, 0);
    EXPECT_EQ(readPreference("Colour"), 5);

    // A full rewrite replaces known keys but carries over the unknown Colour line.
    writePreferences(&context);
    EXPECT_EQ(readPreference("Colour"), 5);
    EXPECT_EQ(readPreference("Music"), 0);
    // LastLevel comes from context.level, still 0 here.
    EXPECT_EQ(readPreference("LastLevel"), 0);
}

TEST_F(PreferencesTest, WithoutAGameWindowTheStoredLevelStays) {
    context.level = 2;
    writePreferences(&context);
    settings.invert = 1;
    // With no context only the settings are written; the LastLevel already in the file stays.
    writePreferences(nullptr);
    EXPECT_EQ(readPreference("LastLevel"), 2);
    EXPECT_EQ(readPreference("Invert"), 1);

    // With no level stored, none is made up.
    fs::remove(path);
    // No file and no context: LastLevel stays absent instead of being written as 0.
    writePreferences(nullptr);
    EXPECT_EQ(readPreference("LastLevel"), -1);
    EXPECT_EQ(readPreference("Invert"), 1);
}

TEST_F(PreferencesTest, AWriteThatFailsLeavesThePreviousFileWhole) {
    context.level = 1;
    writePreferences(&context);
    const std::string before = readText(path);
    // A folder squatting on the temporary name makes the write fail; the old file must stay byte
    // for byte as it was.
    fs::create_directory(path + ".tmp");
    settings.music = 0;
    context.level = 2;
    writePreferences(&context);
    EXPECT_EQ(readText(path), before);
    EXPECT_EQ(readPreference("LastLevel"), 1);
}

// The settings window's values, every one away from its default.
Settings windowSettings() {
    // Every value is moved off its default so a value that fails to round-trip, or that falls
    // back, shows up.
    Settings s;
    s.musicVolume = 35;
    s.effectsVolume = 0;
    s.mouseSensitivity = 250;
    s.stickDeadZone = 40;
    s.stickTurnRate = 200;
    // Ten distinct key codes, so no two actions share a key.
    const int32_t kMoved[kKeyActionCount] = {23, 24, 25, 27, 28, 29, 30, 31, 32, 33};
    for (int i = 0; i < kKeyActionCount; ++i) s.keys.keys[size_t(i)] = kMoved[i];
    return s;
}

void expectWindowSettings(const Settings& expected) {
    // Compares against the shared settings, filled by readPreferences.
    EXPECT_EQ(settings.musicVolume, expected.musicVolume);
    EXPECT_EQ(settings.effectsVolume, expected.effectsVolume);
    EXPECT_EQ(settings.mouseSensitivity, expected.mouseSensitivity);
    EXPECT_EQ(settings.stickDeadZone, expected.stickDeadZone);
    EXPECT_EQ(settings.stickTurnRate, expected.stickTurnRate);
    // The whole key array is compared at once.
    EXPECT_EQ(settings.keys.keys, expected.keys.keys);
}

TEST_F(PreferencesTest, EveryValueOfTheSettingsWindowComesBackAtTheNextRun) {
    const Settings chosen = windowSettings();
    settings = chosen;
    // writeControlPreferences saves only the settings window's values, and also goes through a
    // temporary file.
    writeControlPreferences();
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(readPreference("MusicVolume"), 35);
    EXPECT_EQ(readPreference("KeyThrustForward"), 23);
    // KeyMultisampling takes the last value of the list, 33.
    EXPECT_EQ(readPreference("KeyMultisampling"), 33);

    settings = Settings{};
    readPreferences(context);
    expectWindowSettings(chosen);

    // The edges of every range are kept as they are.
    const char kEdges[] =
        "MusicVolume=0\nEffectsVolume=100\nMouseSensitivity=25\nStickDeadZone=50\nStickTurnRate=30\n";
    writeText(path, kEdges);
    readPreferences(context);
    EXPECT_EQ(settings.musicVolume, 0);
    EXPECT_EQ(settings.effectsVolume, 100);
    EXPECT_EQ(settings.mouseSensitivity, 25);
    EXPECT_EQ(settings.stickDeadZone, 50);
    EXPECT_EQ(settings.stickTurnRate, 30);
    writeText(path, "MouseSensitivity=400\nStickDeadZone=0\nStickTurnRate=360\n");
    readPreferences(context);
    EXPECT_EQ(settings.mouseSensitivity, 400);
    EXPECT_EQ(settings.stickDeadZone, 0);
    EXPECT_EQ(settings.stickTurnRate, 360);
}

TEST_F(PreferencesTest, TheSettingsWindowsValuesLeaveTheOthersAsTheyWere) {
    settings.music = 0;
    context.level = 2;
    writePreferences(&context);
    // This also puts music back to its default of 1, so Music=0 surviving in the file shows the
    // window write left it alone.
    settings = windowSettings();
    writeControlPreferences();
    EXPECT_EQ(readPreference("Music"), 0);
    EXPECT_EQ(readPreference("LastLevel"), 2);
    settings.invert = 1;
    // A full write in turn must keep the window keys written just before.
    writePreferences(&context);
    EXPECT_EQ(readPreference("StickTurnRate"), 200);
    EXPECT_EQ(readPreference("KeyPause"), 29);
}

TEST_F(PreferencesTest, HostileOrOutOfRangeWindowValuesFallBackToTheirDefaults) {
    fs::create_directories(fs::path(path).parent_path());
    // Refused values: just past each range, non-integers, more than 32 bits, key codes the reader
    // does not take, two actions on one key, and embedded control bytes.
    const std::string kFiles[] = {
        "",
        "MusicVolume=101\nEffectsVolume=-1\nMouseSensitivity=24\nStickDeadZone=51\nStickTurnRate=29\n",
        "MusicVolume=50%\nEffectsVolume=0.5\nMouseSensitivity=1/6\nStickDeadZone=0x10\nStickTurnRate=\n",
        "MusicVolume=2147483648\nEffectsVolume=-2147483649\nMouseSensitivity=401\nStickTurnRate=361\n",
        "KeyThrustForward=225\nKeyThrustBackward=0\nKeyRollLeft=-4\nKeyRollRight=512\nKeyBrake=abc\n",
        "KeyPause=232\nKeyRadarView=3\nKeyRadarWider=2147483647\nKeyMultisampling=228\n",
        // Two actions on one key; and a key taken from an action that then has none left.
        "KeyThrustForward=44\nKeyBrake=44\nKeyPause=26\n",
        std::string("MusicVolume=5\0\nStickTurnRate=\xff" "90\n", 29),
    };
    for (const std::string& file : kFiles) {
        SCOPED_TRACE("file: " + file);
        writeText(path, file);
        // Starting from the window values makes any kept value visible against the defaults.
        settings = windowSettings();
        readPreferences(context);
        expectWindowSettings(Settings{});
    }
}

TEST_F(PreferencesTest, AWellFormedKeyBesideAHostileOneIsKept) {
    fs::create_directories(fs::path(path).parent_path());
    // Each line is judged by itself: KeyBrake=225 and MusicVolume=x are refused while the other
    // three are taken.
    writeText(path, "KeyThrustForward=82\nKeyRadarWider=23\nKeyBrake=225\nStickTurnRate=120\nMusicVolume=x\n");
    readPreferences(context);
    Settings expected;
    expected.keys.keys[size_t(KeyAction::ThrustForward)] = 82;
    expected.keys.keys[size_t(KeyAction::RadarWider)] = 23;
    expected.stickTurnRate = 120;
    expectWindowSettings(expected);
}

TEST_F(PreferencesTest, TheFileLivesInTheGameFolderOfTheConfigFolder) {
    // An empty path makes the location come from the environment again.
    setPreferencesPath("");
    {
        // XDG_CONFIG_HOME comes first; writePreference creates the game folder below it.
        ScopedEnv config("XDG_CONFIG_HOME", (folder + "/xdg").c_str());
        EXPECT_EQ(preferencesPath(), folder + "/xdg/com.Quellen.Zarvik/preferences");
        writePreference("Music", 0);
        EXPECT_EQ(readText(folder + "/xdg/com.Quellen.Zarvik/preferences"), "Music=0\n");
    }
    // With XDG_CONFIG_HOME unset, the location falls back to HOME/.config.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", folder.c_str());
    EXPECT_EQ(preferencesPath(), folder + "/.config/com.Quellen.Zarvik/preferences");
}

}  // namespace
