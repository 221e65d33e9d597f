/*
 * Tests LevelSet against files written into a fresh data folder for each test. The checks cover
 * resource paths, counting levels and loading records into a World with the ship first. They
 * follow the chain of Goal marks, show that reading ends at a record's first fault, and check
 * text-page layout and version marks. A test shows that the game and checkLevelText agree on what
 * a file holds. The fixture steers LevelSet through the ZARVIK_DATA_DIR environment variable,
 * which SetUp replaces and TearDown restores. ShippedDataTest reruns such checks against the
 * resources folder in the source tree.
 */
#include "level/level_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/version.h"
#include "level/level_checker.h"
#include "objects/gate_key.h"
#include "objects/homing_mine.h"
#include "objects/mine.h"
#include "objects/stars.h"
#include "objects/turret.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "render/text_box.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/world_objects.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// Both folders hang off ZARVIK_SOURCE_DIR, a macro the build must define.
const fs::path kFixtures = fs::path(ZARVIK_SOURCE_DIR) / "tests/level/fixtures";
const fs::path kShipped = fs::path(ZARVIK_SOURCE_DIR) / "resources";

std::vector<TextBox*> textBoxes(const World& world) { return objectsOf<TextBox>(world); }

// Points the game's data folder at a fresh folder of its own and puts it back afterwards.
class LevelSetTest : public ::testing::Test {
protected:
    // The old value is kept so TearDown can put it back. mkdtemp fills in the X's of the pattern
    // itself, so the folder name is read from the pattern afterwards.
    void SetUp() override {
        if (const char* old = getenv("ZARVIK_DATA_DIR")) savedDataDir = old, hadDataDir = true;
        char pattern[] = "/tmp/zarvik-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("ZARVIK_DATA_DIR", folder.c_str(), 1);
    }
    // The world is emptied, the folder and every file a test wrote are removed, and the variable
    // is restored or unset so later tests see the old setting.
    void TearDown() override {
        world.clear();
        fs::remove_all(folder);
        if (hadDataDir) {
            setenv("ZARVIK_DATA_DIR", savedDataDir.c_str(), 1);
        } else {
            unsetenv("ZARVIK_DATA_DIR");
        }
    }

    // Copies a fixture in as the file of level (or page) n.
    void install(const char* fixture, int n = 1) {
        // Overwriting is needed because several tests install one fixture after another under the
        // same number.
        fs::copy_file(kFixtures / fixture, levels.resourcePath(n), fs::copy_options::overwrite_existing);
    }
    void writeLevelFile(int n, const std::string& bytes) { std::ofstream(levels.resourcePath(n)) << bytes; }

    // Any fixture loaded this way becomes level 1; the result is null when the level cannot be
    // loaded.
    YourShip* load(const char* fixture) {
        install(fixture);
        return levels.loadLevel(1, world);
    }

    // The fake platform's synth records each note event, which the music tests read back.
    FakePlatform fake;
    World world;
    LevelSet levels;
    fs::path folder;
    std::string savedDataDir;
    bool hadDataDir = false;
};

// kAboutPage and kControlsPage are page numbers with their own file names; any other number n
// names "level" followed by n.
TEST_F(LevelSetTest, ResourcePathsNameTheThreeKindsOfFile) {
    EXPECT_EQ(levels.resourcePath(kAboutPage), folder.string() + "/about.txt");
    EXPECT_EQ(levels.resourcePath(kControlsPage), folder.string() + "/keys.txt");
    EXPECT_EQ(levels.resourcePath(0), folder.string() + "/level0.txt");
    EXPECT_EQ(levels.resourcePath(12), folder.string() + "/level12.txt");
}

// The two cases pin the edge: a folder name of 1023 characters still gives paths, and one of 1024
// gives an empty path.
TEST_F(LevelSetTest, FolderTooLongForAPathGivesNoPaths) {
    struct Case {
        std::string folder;
        bool usable;
    };
    const Case cases[] = {
        {"/" + std::string(1022, 'a'), true},
        {"/" + std::string(1023, 'a'), false},
    };
    for (const Case& c : cases) {
        setenv("ZARVIK_DATA_DIR", c.folder.c_str(), 1);
        EXPECT_EQ(levels.resourcePath(3).empty(), !c.usable) << c.folder.size();
    }
    // Without a usable folder there are no levels at all.
    setenv("ZARVIK_DATA_DIR", ("/" + std::string(1023, 'a')).c_str(), 1);
    EXPECT_EQ(levels.countLevels(), 0);
    EXPECT_EQ(levels.loadLevel(1, world), nullptr);
}

// The folder name holds a UTF-8 é. Levels 0 and 1 are installed so the count reaches 2.
TEST_F(LevelSetTest, AFolderWithAnAccentedNameStillHoldsTheLevels) {
    const fs::path accented = folder / "caf\xc3\xa9";
    fs::create_directory(accented);
    setenv("ZARVIK_DATA_DIR", accented.c_str(), 1);
    install("gate_only.txt", 0);
    install("gate_only.txt", 1);
    EXPECT_EQ(levels.resourcePath(1), accented.string() + "/level1.txt");
    EXPECT_EQ(levels.countLevels(), 2);
    EXPECT_NE(levels.loadLevel(1, world), nullptr);
}

// The expected folder is the first of these that exists: "resources" beside the program, then the
// games share folder, then the plain share folder. /proc/self/exe gives the program's own path on
// Linux.
TEST_F(LevelSetTest, WithoutDataDirTheFolderIsBesideTheProgram) {
    unsetenv("ZARVIK_DATA_DIR");
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const std::string beside = program.parent_path().string() + "/resources";
    const std::string games = program.parent_path().string() + "/../share/games/zarvik";
    const std::string installed = program.parent_path().string() + "/../share/zarvik";
    const std::string expected = fs::is_directory(beside) ? beside : fs::is_directory(games) ? games : installed;
    EXPECT_EQ(resourceFolder(), expected);
    // An empty setting counts as none.
    setenv("ZARVIK_DATA_DIR", "", 1);
    EXPECT_EQ(resourceFolder(), expected);
}

// Counting starts at level 0 and stops at the first missing number. Files 1, 2 and 4 alone give 0;
// once file 0 exists, levels 0, 1 and 2 count and the missing 3 ends the count, so level 4 is
// never reached.
TEST_F(LevelSetTest, CountLevelsStopsAtTheFirstMissingFile) {
    EXPECT_EQ(levels.countLevels(), 0);
    for (int n : {1, 2, 4}) writeLevelFile(n, "0 1\n");
    EXPECT_EQ(levels.countLevels(), 0);
    writeLevelFile(0, "0 1\n");
    EXPECT_EQ(levels.countLevels(), 3);
}

// A failed load must not clear the world, so the mine added before it is still the only object.
TEST_F(LevelSetTest, MissingLevelLeavesTheWorldAlone) {
    auto* mine = new Mine(Vec3(1, 2, 3), 30);
    world.add(mine);
    EXPECT_EQ(levels.loadLevel(7, world), nullptr);
    ASSERT_EQ(world.activeObjects().size(), 1u);
    EXPECT_EQ(world.activeObjects()[0], mine);
}

// The load drops the earlier mine. The ship comes first, then the records in file order: the gate,
// then the mine at z 20.
TEST_F(LevelSetTest, LoadReplacesTheWorldAndPutsTheShipFirst) {
    world.add(new Mine(Vec3(1, 2, 3), 30));
    YourShip* ship = load("goal_before_record.txt");
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(world.activeObjects().size(), 3u);
    EXPECT_EQ(world.activeObjects()[0], ship);
    EXPECT_NE(dynamic_cast<WayGate*>(world.activeObjects()[1]), nullptr);
    EXPECT_NE(dynamic_cast<Mine*>(world.activeObjects()[2]), nullptr);
    EXPECT_EQ(world.activeObjects()[2]->position(), Vec3(0, 0, 20));
}

TEST_F(LevelSetTest, GoalMarksBuildTheCourseChain) {
    struct Case {
        const char* fixture;
        // Index 0 means no record was marked, so the ship itself is current.
        int goalIndex;  // index in the World's objects of the one goal; 0 = none, the ship
    };
    const Case cases[] = {
        {"goal_before_record.txt", 1},  // the gate, the mine after it is no goal
        {"two_goal_lines.txt", 1},      // marked once; the Goal at the end marks nothing
        {"goal_then_comment.txt", 1},   // the comment does not cancel the mark
        {"no_goal.txt", 0},             // the ship itself is the course
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        YourShip* ship = load(c.fixture);
        ASSERT_NE(ship, nullptr);
        const auto& objects = world.activeObjects();
        ASSERT_GT(objects.size(), size_t(c.goalIndex));
        for (size_t i = 0; i < objects.size(); ++i) {
            // Exactly one object is current: the goal, or the ship when there is none.
            EXPECT_EQ(objects[i]->isCurrent != 0, int(i) == c.goalIndex) << i;
        }
        if (c.goalIndex > 0) {
            // A single goal leads straight back to the ship, and every other object has no next.
            EXPECT_EQ(objects[size_t(c.goalIndex)]->next, ship);
            for (size_t i = 0; i < objects.size(); ++i) {
                if (int(i) != c.goalIndex) {
                    EXPECT_EQ(objects[i]->next, nullptr) << i;
                }
            }
        }
    }
}

// A mine read as a goal has arm state 1 once the level is loaded.
TEST_F(LevelSetTest, AGoalMineIsArmedWhenActivated) {
    load("goal_then_comment.txt");
    auto mines = objectsOf<Mine>(world);
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0]->armState(), 1);
}

// Objects are ship 0, gate 1 (goal), mine 2 at z 12 (no goal), mine 3 at z 20 (goal) and homing
// mine 4 (goal). Only the first goal is current, each goal leads to the next, and the last one
// leads to the ship.
TEST_F(LevelSetTest, ChainRunsThroughEveryGoalInFileOrder) {
    writeLevelFile(1,
                   "0 1\nGoal\nWayGate\n0 0 10 0 0 0 2 8\nMine\n0 0 12\nGoal\nMine\n0 0 20\n"
                   "Goal\nHomingMine\n0 0 30\n");
    YourShip* ship = levels.loadLevel(1, world);
    const auto& o = world.activeObjects();
    ASSERT_EQ(o.size(), 5u);
    EXPECT_EQ(o[1]->isCurrent, 1);
    EXPECT_EQ(o[1]->next, o[3]);
    EXPECT_EQ(o[3]->next, o[4]);
    EXPECT_EQ(o[4]->next, ship);
    EXPECT_EQ(o[2]->next, nullptr);
    EXPECT_EQ(ship->isCurrent, 0);
}

// Files whose records end early: the objects before the fault are built, nothing after.
TEST_F(LevelSetTest, RecordsEndAtTheFirstFault) {
    struct Case {
        const char* fixture;
        // Mine z positions are used as tags: each fixture places its mines at distinct z values.
        std::vector<float> mineZ;  // the mines that must be built, in order
    };
    const Case cases[] = {
        {"carriage_return_keyword.txt", {5}},
        {"last_line_without_line_feed.txt", {5}},
        {"text_line_longer_than_width.txt", {}},
        {"indented_keyword_after_numbers.txt", {5, 6, 7}},
        {"indented_keyword_after_comment.txt", {5}},
        {"short_numbers.txt", {5}},
        {"number_not_numeric.txt", {5}},
        {"number_not_finite.txt", {5}},
        {"music_odd_count.txt", {5}},
        {"music_short_count.txt", {5}},
        {"music_negative_count.txt", {5}},
        {"music_huge_count.txt", {5}},
        {"music_count_over_bound.txt", {5}},
        {"music_notes_cut_short.txt", {5}},
        {"stars_negative_count.txt", {5}},
        {"gate_with_too_many_sides.txt", {5}},
        {"indented_keyword_after_goal.txt", {5}},
        {"indented_keyword_after_text.txt", {}},
        {"keyword_with_trailing_blank.txt", {5}},
        {"goal_with_trailing_blank.txt", {5}},
        {"misspelt_keyword.txt", {5}},
        {"blank_line_after_comment.txt", {5}},
    };
    // Every fixture puts its fault after the mines listed for it, so the listed mines are built
    // and nothing else is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        YourShip* ship = load(c.fixture);
        ASSERT_NE(ship, nullptr);
        std::vector<float> built;
        for (Mine* m : objectsOf<Mine>(world)) built.push_back(m->position().z);
        EXPECT_EQ(built, c.mineZ);
        // Nothing else was built from the broken record, and the files have no goal.
        EXPECT_EQ(world.activeObjects().size(), 1 + c.mineZ.size());
        EXPECT_TRUE(objectsOf<Music>(world).empty());
        EXPECT_TRUE(objectsOf<Stars>(world).empty());
        EXPECT_EQ(ship->currentLevelMusic(), nullptr);
        // Every record with a Goal mark comes after the fault, so the ship stays current.
        EXPECT_EQ(ship->isCurrent, 1);
    }
}

// Sides of 0 still build a gate, drawn with one side, and reading goes on to the mines at z 5 and
// 7. Too many sides end the records instead, as the table above shows.
TEST_F(LevelSetTest, GateWithoutSidesIsBuiltAndDrawnWithOne) {
    YourShip* ship = load("gate_without_sides.txt");
    ASSERT_NE(ship, nullptr);
    auto gates = objectsOf<WayGate>(world);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->position(), Vec3(0, 0, 10));
    EXPECT_DOUBLE_EQ(gates[0]->drawnSides(), 1.0);
    // The level reads on past the gate.
    std::vector<float> built;
    for (Mine* m : objectsOf<Mine>(world)) built.push_back(m->position().z);
    EXPECT_EQ(built, (std::vector<float>{5, 7}));
}

TEST_F(LevelSetTest, MusicSpreadOverLinesReadsEveryNoteInOrder) {
    YourShip* ship = load("music_over_lines.txt");
    auto music = objectsOf<Music>(world);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(ship->currentLevelMusic(), music[0]);
    // The record's last note was read and no more: the mine after it is there.
    ASSERT_EQ(objectsOf<Mine>(world).size(), 1u);
    EXPECT_EQ(objectsOf<Mine>(world)[0]->position(), Vec3(0, 0, 5));

    // Played note by note it sounds 61 then 62 (the leading rest is silent).
    settings.music = 1;
    std::vector<int> started;
    int result = UpdateKeep;
    // Steps of 0.02 seconds, at most ten of them, until the music retires; the loop must end in
    // retiring, not on the step limit.
    for (int i = 0; i < 10 && result == UpdateKeep; ++i) result = music[0]->update(0.02);
    EXPECT_EQ(result, UpdateRetire);
    // Only events with a velocity above 0 start a note; the rest stop one.
    for (const NoteEvent& e : fake.synth.notes) {
        if (e.velocity > 0) started.push_back(e.pitch);
    }
    EXPECT_EQ(started, (std::vector<int>{61, 62}));
}

// A count exactly at the bound is read in full, so both mines after the Music record are built.
TEST_F(LevelSetTest, MusicOfTheLargestCountIsRead) {
    load("music_count_at_bound.txt");
    EXPECT_EQ(objectsOf<Music>(world).size(), 1u);
    EXPECT_EQ(objectsOf<Mine>(world).size(), 2u);
}

TEST_F(LevelSetTest, MusicRecordTakesLoopHalvesFromTwoNumbers) {
    // Mode 3 with loopHigh 1 and loopLow 2 plays 1 x 2 + 1 = 3 passes, the third a
    // semitone up; the halves come from the low 16 bits of each number.
    writeLevelFile(1, "0 1\nMusic\n5 4 3 65537 131074\n0 0 60 0\nGoal\nMine\n0 0 5\n");
    YourShip* ship = levels.loadLevel(1, world);
    ASSERT_NE(ship->currentLevelMusic(), nullptr);
    Music* music = ship->currentLevelMusic();
    settings.music = 1;
    std::vector<int> started;
    int result = UpdateKeep;
    // Steps of 0.01 seconds, at most twenty of them, are enough for all three passes to play and
    // the music to retire.
    for (int i = 0; i < 20 && result == UpdateKeep; ++i) result = music->update(0.01);
    for (const NoteEvent& e : fake.synth.notes) {
        if (e.velocity > 0) started.push_back(e.pitch);
    }
    EXPECT_EQ(started, (std::vector<int>{60, 60, 61}));
    EXPECT_EQ(result, UpdateRetire);
    EXPECT_EQ(fake.synth.instrumentOf.begin()->second, 5);
}

// One record of each kind, so each constructor's reading of its numbers can be checked. The file
// ends with a goal mine, which makes two Mine objects in all.
TEST_F(LevelSetTest, EveryRecordKindBuildsItsObject) {
    writeLevelFile(1,
                   "0 1\n"
                   "WayGate\n1 2 3 0 0 0 2.5 8\n"
                   "GateKey\n4 5 6 0.5 7 1\n"
                   "HomingMine\n7 8 9\n"
                   "Mine\n1 1 1\n"
                   "Stars\n0 0 40 123\n"
                   "Turret\n2 2 2 1.5 3 1 20\n"
                   "Music\n1 2 0 0 0\n0 1\n"
                   "Goal\nMine\n0 0 50\n");
    YourShip* ship = levels.loadLevel(1, world);
    auto gates = objectsOf<WayGate>(world);
    auto keys = objectsOf<GateKey>(world);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->position(), Vec3(1, 2, 3));
    // The gate's radius is 1.1 times the 2.5 read from the file.
    EXPECT_DOUBLE_EQ(gates[0]->radius(), 2.5 * 1.1);
    EXPECT_DOUBLE_EQ(gates[0]->drawnSides(), 8.0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->controlledGate(), gates[0]);
    EXPECT_FLOAT_EQ(float(keys[0]->radius()), 0.5f);
    // A key that locks holds its gate locked from the start.
    EXPECT_EQ(gates[0]->isLocked(), 1);
    ASSERT_EQ(objectsOf<HomingMine>(world).size(), 1u);
    EXPECT_EQ(objectsOf<HomingMine>(world)[0]->position(), Vec3(7, 8, 9));
    ASSERT_EQ(objectsOf<Mine>(world).size(), 2u);
    auto stars = objectsOf<Stars>(world);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]->starCount(), 123);
    EXPECT_FALSE(stars[0]->isSpinning());
    auto turrets = objectsOf<Turret>(world);
    ASSERT_EQ(turrets.size(), 1u);
    EXPECT_EQ(turrets[0]->position(), Vec3(2, 2, 2));
    // The turret's numbers come out as radius 0.25, power 3 and a shooter.
    EXPECT_DOUBLE_EQ(turrets[0]->radius(), 0.25);
    EXPECT_DOUBLE_EQ(turrets[0]->powerLeft(), 3.0);
    EXPECT_EQ(turrets[0]->isShooter(), 1);
    ASSERT_EQ(objectsOf<Music>(world).size(), 1u);
    EXPECT_EQ(ship->currentLevelMusic(), objectsOf<Music>(world)[0]);
}

// The key that comes before any gate is dropped. The key after the gate is the one built, at z 8,
// and it controls that gate.
TEST_F(LevelSetTest, GateKeyBeforeAnyGateIsSkipped) {
    load("gate_key_before_way_gate.txt");
    auto gates = objectsOf<WayGate>(world);
    auto keys = objectsOf<GateKey>(world);
    ASSERT_EQ(gates.size(), 1u);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->controlledGate(), gates[0]);
    EXPECT_EQ(keys[0]->position(), Vec3(0, 0, 8));
    // The skipped key's Goal mark went with it: the gate is no goal.
    EXPECT_EQ(gates[0]->isCurrent, 0);
}

// Each load starts with no last gate, so a key in level 2 with no gate of its own finds none and
// is skipped. Its mine is still built.
TEST_F(LevelSetTest, GateKeyNeverReachesIntoAnEarlierLevel) {
    install("gate_only.txt", 1);
    install("gate_key_only.txt", 2);
    ASSERT_NE(levels.loadLevel(1, world), nullptr);
    ASSERT_EQ(objectsOf<WayGate>(world).size(), 1u);
    // The gate of level 1 is destroyed by this load; a key tied to it would touch freed memory.
    ASSERT_NE(levels.loadLevel(2, world), nullptr);
    EXPECT_TRUE(objectsOf<GateKey>(world).empty());
    EXPECT_EQ(objectsOf<Mine>(world).size(), 1u);
}

// Each of these headers leaves the level with no records, only the ship, and the ship is current
// because no goal was read.
TEST_F(LevelSetTest, BrokenHeaderGivesALevelWithNoRecords) {
    for (const char* fixture : {"header_not_numeric.txt", "header_negative_rows.txt", "header_zero_width.txt",
                                "header_huge_rows.txt", "header_too_many_cells.txt", "header_overflowing_rows.txt",
                                "short_text_block.txt"}) {
        SCOPED_TRACE(fixture);
        YourShip* ship = load(fixture);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(world.activeObjects().size(), 1u);
        EXPECT_EQ(ship->isCurrent, 1);
    }
}

// The game and the level checker read a file by the same rules: what the checker passes,
// the game reads in full, and what the game cannot read, the checker reports.
TEST_F(LevelSetTest, TheGameAndTheCheckerAgreeOnWhatAFileHolds) {
    const std::string gate = "Goal\nWayGate\n0 0 10 0 0 0 1 8\n";
    // 101 rows of width 1000 make a page larger than the game takes, so the game reads none of its
    // records and the checker faults the header line.
    std::string bigPage = "101 1000\n";
    for (int i = 0; i < 101; ++i) bigPage += "X\n";
    struct AgreeCase {
        const char* name;
        std::string text;
        bool gateBuilt;  // the game reads on to the gate
        int errorLine;   // the checker's first error, or -1 for a clean file
    };
    const AgreeCase kCases[] = {
        {"a level without a page", "0 0\n" + gate, true, -1},
        {"a level without a page, a comment first", "0 0\n# no words before this one\n" + gate, true, -1},
        {"a page larger than the game takes", bigPage + gate, false, 1},
        {"a comment line of the longest length", "1 5\nHELLO\n#" + std::string(125, 'x') + "\n" + gate, true, -1},
        {"a comment line one longer", "1 5\nHELLO\n#" + std::string(126, 'x') + "\n" + gate, false, 3},
        {"a page line of width 0 with rows", "1 0\nHELLO\n" + gate, false, 1},
    };
    for (const AgreeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        writeLevelFile(1, c.text);
        YourShip* ship = levels.loadLevel(1, world);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(objectsOf<WayGate>(world).size(), c.gateBuilt ? 1u : 0u);
        // With its goal read, the level is not finished the moment it starts.
        EXPECT_EQ(ship->isCurrent, c.gateBuilt ? 0 : 1);

        int firstError = -1;
        for (const LevelProblem& p : checkLevelText(c.text, false)) {
            if (p.error && firstError < 0) firstError = p.line;
        }
        EXPECT_EQ(firstError, c.errorLine) << formatProblems(c.name, checkLevelText(c.text, false));
    }
}

// A level without a page shows only its prompt before its flight; the opening, about and
// controls pages are nothing without their text, and such a file is refused.
TEST_F(LevelSetTest, APageOfNoRowsIsALevelsEmptyPageAndNoOtherPage) {
    writeLevelFile(1, "0 0\nGoal\nWayGate\n0 0 10 0 0 0 1 8\n");
    levels.showTextPage(1, world);
    const auto boxes = textBoxes(world);
    ASSERT_EQ(boxes.size(), 1u);
    // A level with no page rows still gets the prompt box, and stars behind it.
    EXPECT_EQ(boxes[0]->text(), "  CLICK TO BEGIN  ");
    EXPECT_EQ(objectsOf<Stars>(world).size(), 1u);

    for (int page : {0, kAboutPage, kControlsPage}) {
        SCOPED_TRACE(page);
        writeLevelFile(page, "0 0\n");
        world.clear();
        levels.showTextPage(page, world);
        // Pages other than a level's do nothing with zero rows: no stars and no text box are
        // added.
        EXPECT_TRUE(world.passive().empty());
        EXPECT_FALSE(checkLevelText("0 0\n", true).empty());
    }
}

TEST_F(LevelSetTest, TextBlockIsSkippedBeforeTheRecords) {
    writeLevelFile(1, "2 8\nLINE ONE\nLINE TWO\nMine\n0 0 5\n");
    levels.loadLevel(1, world);
    EXPECT_EQ(objectsOf<Mine>(world).size(), 1u);
    // Blank lines after the header are swallowed by its read, so the skip eats the first
    // record's lines instead.
    writeLevelFile(1, "2 8\n\nTEXT\nMine\n0 0 5\nMine\n0 0 6\n");
    levels.loadLevel(1, world);
    // The skip takes "TEXT" and the first Mine keyword. Reading then meets "0 0 5", which is no
    // keyword, so neither mine is built.
    ASSERT_EQ(objectsOf<Mine>(world).size(), 0u);
}

TEST_F(LevelSetTest, ReadLevelRecordReportsTheGoalFlag) {
    const fs::path path = kFixtures / "two_goal_lines.txt";
    FILE* file = fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    int rows = 0, width = 0;
    // The header is read with the same format the existing comment on blank lines describes, then
    // records are read one at a time.
    ASSERT_EQ(fscanf(file, "%d %d\n", &rows, &width), 2);
    YourShip ship;
    bool goal = false;
    WayGate* lastGate = nullptr;
    Object* gate = levels.readLevelRecord(file, ship, goal, lastGate);
    EXPECT_NE(dynamic_cast<WayGate*>(gate), nullptr);
    // readLevelRecord sets lastGate to each gate it builds, which is how a later GateKey finds its
    // gate, and reports through goal whether a Goal mark came before the record.
    EXPECT_EQ(lastGate, gate);
    EXPECT_TRUE(goal);
    Object* mine = levels.readLevelRecord(file, ship, goal, lastGate);
    EXPECT_NE(dynamic_cast<Mine*>(mine), nullptr);
    EXPECT_FALSE(goal);
    // The Goal line at the end marks nothing.
    EXPECT_EQ(levels.readLevelRecord(file, ship, goal, lastGate), nullptr);
    // The records are never added to a World, so the test deletes them itself.
    delete gate;
    delete mine;
    fclose(file);
}

// Pages -------------------------------------------------------------------------------

std::string row(const std::string& text, int r, int width) { return text.substr(size_t(r * width), size_t(width)); }

// Lines are centred in width 10: "AB" gets four blanks on each side, "ABC" four on the left and
// three on the right. The second box is the prompt.
TEST_F(LevelSetTest, PageLinesAreCentred) {
    install("page_two_by_ten.txt", 1);
    levels.showTextPage(1, world);
    auto boxes = textBoxes(world);
    ASSERT_EQ(boxes.size(), 2u);
    const std::string& text = boxes[0]->text();
    ASSERT_EQ(text.size(), 20u);
    EXPECT_EQ(row(text, 0, 10), "    AB    ");
    EXPECT_EQ(row(text, 1, 10), "    ABC   ");
    EXPECT_EQ(boxes[0]->charsPerLine(), 10);
}

TEST_F(LevelSetTest, PageEdgeLines) {
    struct Case {
        const char* fixture;
        std::vector<std::string> rows;
        int width;
    };
    const Case cases[] = {
        // A full line fills its row; leading blanks of later lines are kept; the last line
        // without a line feed loses its last character.
        {"page_edges.txt", {"EXACTLYTEN", "    LEAD  ", "   LAST   "}, 10},
        // The long line is split: its first five characters, then the rest on the next row.
        {"text_line_longer_than_width.txt", {"ABCDE", "  G  "}, 5},
        // Rows without a line stay blank.
        {"short_text_block.txt", {"    AB    ", "    CD    ", "          ", "          "}, 10},
        // The records after a block of exactly its rows stay off the page.
        {"page_then_records.txt", {"    AB    ", "    ABC   "}, 10},
        // The header read swallows the blank first line and the next line's indent; the
        // second line keeps its indent and everything moves up a row.
        {"page_blank_first_line.txt", {"    AB    ", "     CD   ", "          "}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        install(c.fixture, 1);
        levels.showTextPage(1, world);
        auto boxes = textBoxes(world);
        ASSERT_FALSE(boxes.empty());
        const std::string& text = boxes[0]->text();
        ASSERT_EQ(text.size(), c.rows.size() * size_t(c.width));
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row(text, int(r), c.width), c.rows[r]) << r;
    }
}

// Each whole "@VERSION@" becomes kGameVersion. In "@@VERSION@@" only the inner mark matches, so
// the outer '@' signs stay.
TEST(FillPageLine, EveryVersionMarkBecomesTheVersion) {
    const std::string v = kGameVersion;
    struct Case {
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"@VERSION@", v},
        {"VERSION @VERSION@", "VERSION " + v},
        {"@VERSION@ OF ZARVIK", v + " OF ZARVIK"},
        {"@VERSION@@VERSION@", v + v},
        {"@@VERSION@@", "@" + v + "@"},
        // Anything short of the whole mark is text like any other.
        {"@VERSION", "@VERSION"},
        {"VERSION@", "VERSION@"},
        {"@version@", "@version@"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fillPageLine(c.line), c.shown) << c.line;
}

// A row of width blanks with text centred in it, the way every page line is placed.
std::string centred(const std::string& text, int width) {
    std::string r(size_t(width), ' ');
    r.replace(size_t(width / 2) - text.size() / 2, text.size(), text);
    return r;
}

TEST_F(LevelSetTest, APageLineIsCentredWithItsVersionFilledIn) {
    const std::string v = kGameVersion;
    install("page_with_version_marks.txt", kAboutPage);
    levels.showTextPage(kAboutPage, world);
    auto boxes = textBoxes(world);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0]->text();
    // 80 characters are four rows of width 20.
    ASSERT_EQ(text.size(), 80u);
    EXPECT_EQ(row(text, 0, 20), centred(v, 20));
    EXPECT_EQ(row(text, 1, 20), centred("VERSION " + v, 20));
    EXPECT_EQ(row(text, 2, 20), centred(v + "/" + v, 20));
    EXPECT_EQ(row(text, 3, 20), centred("@VERSION", 20));
}

TEST_F(LevelSetTest, PageLayoutDependsOnThePageNumber) {
    struct Case {
        int n;
        Vec3 topLeft;
        Vec3 bottomRight;
        bool scrolling;
        bool prompt;
    };
    // Two rows of ten: the block is 0.2 of its width high.
    const Case cases[] = {
        {1, Vec3(-0.5f, 0.2f, 0), Vec3(0.5f, 0, 0), false, true},
        {3, Vec3(-0.5f, 0.2f, 0), Vec3(0.5f, 0, 0), false, true},
        {0, Vec3(-0.9f, 0, 0), Vec3(0.9f, 0, 0), true, false},
        {kAboutPage, Vec3(-0.9f, 0, 0), Vec3(0.9f, 0, 0), true, false},
        {kControlsPage, Vec3(-0.9f, float(float(0.2) * 1.8), 0), Vec3(0.9f, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        install("page_two_by_ten.txt", c.n);
        world.add(new Mine(Vec3(1, 1, 1), 30));
        levels.showTextPage(c.n, world);
        // The page replaces everything else.
        EXPECT_TRUE(world.activeObjects().empty());
        auto stars = objectsOf<Stars>(world);
        ASSERT_EQ(stars.size(), 1u);
        // Every page gets one spinning star field of 6000 stars at rate 1.
        EXPECT_EQ(stars[0]->starCount(), 6000);
        EXPECT_TRUE(stars[0]->isSpinning());
        EXPECT_DOUBLE_EQ(stars[0]->rate(), 1.0);
        auto boxes = textBoxes(world);
        ASSERT_EQ(boxes.size(), c.prompt ? 2u : 1u);
        TextBox* page = boxes[0];
        EXPECT_EQ(page->position(), c.topLeft);
        EXPECT_EQ(page->bottomRightCorner(), c.bottomRight);
        EXPECT_EQ(page->isScrolling(), c.scrolling);
        EXPECT_TRUE(page->isScreenSpace());
        // Every page box lasts 3600 seconds.
        EXPECT_DOUBLE_EQ(page->lifetimeSeconds(), 3600.0);
        if (c.prompt) {
            TextBox* prompt = boxes[1];
            EXPECT_EQ(prompt->text(), "  CLICK TO BEGIN  ");
            EXPECT_EQ(prompt->charsPerLine(), 18);
            EXPECT_EQ(prompt->position(), Vec3(-0.5f, -0.6f, 0));
            EXPECT_EQ(prompt->bottomRightCorner(), Vec3(0.5f, 0, 0));
            EXPECT_FALSE(prompt->isScrolling());
        }
    }
}

// A header the page cannot use adds nothing, not even stars. short_text_block.txt is not among
// these fixtures: it still shows, with blank rows.
TEST_F(LevelSetTest, UnreadablePagesLeaveTheWorldAlone) {
    for (const char* fixture : {"header_not_numeric.txt", "header_negative_rows.txt", "header_zero_width.txt",
                                "header_huge_rows.txt", "header_too_many_cells.txt", "header_overflowing_rows.txt"}) {
        SCOPED_TRACE(fixture);
        install(fixture, 1);
        world.clear();
        auto* mine = new Mine(Vec3(1, 1, 1), 30);
        world.add(mine);
        levels.showTextPage(1, world);
        ASSERT_EQ(world.activeObjects().size(), 1u);
        EXPECT_EQ(world.activeObjects()[0], mine);
        EXPECT_TRUE(world.passive().empty());
    }
    // A page that does not exist at all.
    levels.showTextPage(kAboutPage, world);
    EXPECT_EQ(world.activeObjects().size(), 1u);
    EXPECT_TRUE(world.passive().empty());
}

// The shipped data ----------------------------------------------------------------------

const char* const kKeywords[] = {"GateKey", "HomingMine", "Mine", "Music", "Stars", "Turret", "WayGate"};

// The line feed at the end is kept apart because getline drops it and loses whether the last line
// had one.
struct FileShape {
    std::vector<std::string> lines;
    bool endsWithLineFeed = false;
};

// Binary mode keeps any '\r', so the page test below can find it.
FileShape readShape(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    FileShape shape;
    shape.endsWithLineFeed = !bytes.empty() && bytes.back() == '\n';
    std::string line;
    std::istringstream lines(bytes);
    while (std::getline(lines, line)) shape.lines.push_back(line);
    return shape;
}

// The base SetUp still makes and later removes its own temporary folder; only the data folder then
// points at the shipped resources.
class ShippedDataTest : public LevelSetTest {
protected:
    void SetUp() override {
        LevelSetTest::SetUp();
        setenv("ZARVIK_DATA_DIR", kShipped.c_str(), 1);
    }
};

// Every page must satisfy what the reader needs: a final line feed, a header of two numbers, a
// line for each row, no carriage returns and no line wider than the width. Shown, each must fill
// rows times width characters and hold something other than blanks.
TEST_F(ShippedDataTest, EveryPageIsWellFormed) {
    const int count = levels.countLevels();
    ASSERT_GE(count, 2);
    std::vector<int> pages = {kAboutPage, kControlsPage};
    for (int n = 0; n < count; ++n) pages.push_back(n);
    for (int n : pages) {
        SCOPED_TRACE(levels.resourcePath(n));
        const FileShape shape = readShape(levels.resourcePath(n));
        ASSERT_TRUE(shape.endsWithLineFeed);
        int rows = 0, width = 0;
        ASSERT_EQ(sscanf(shape.lines.at(0).c_str(), "%d %d", &rows, &width), 2);
        ASSERT_GE(shape.lines.size(), size_t(rows) + 1);
        // The first line must not be blank or indented: the header read would eat that.
        ASSERT_GT(rows, 0);
        EXPECT_FALSE(shape.lines[1].empty());
        EXPECT_NE(shape.lines[1][0], ' ');
        for (const std::string& line : shape.lines) {
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        }
        for (int r = 1; r <= rows; ++r) EXPECT_LE(shape.lines[size_t(r)].size(), size_t(width)) << shape.lines[r];

        world.clear();
        levels.showTextPage(n, world);
        auto boxes = textBoxes(world);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0]->text().size(), size_t(rows) * size_t(width));
        EXPECT_NE(boxes[0]->text().find_first_not_of(' '), std::string::npos);
    }
}

// No '@' in any shown page means no version mark was left unfilled.
TEST_F(ShippedDataTest, TheAboutPageNamesTheVersionAndNoPageShowsAMark) {
    levels.showTextPage(kAboutPage, world);
    auto boxes = textBoxes(world);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0]->text().find("VERSION " + std::string(kGameVersion) + " "), std::string::npos);
    const int count = levels.countLevels();
    std::vector<int> pages = {kAboutPage, kControlsPage};
    for (int n = 0; n < count; ++n) pages.push_back(n);
    for (int n : pages) {
        SCOPED_TRACE(levels.resourcePath(n));
        world.clear();
        levels.showTextPage(n, world);
        boxes = textBoxes(world);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0]->text().find('@'), std::string::npos);
    }
}

// Each keyword line is one record and builds one object, so the active and passive lists hold the
// records plus the ship. The loop also counts the Goal lines and notes whether there is a Music
// record.
TEST_F(ShippedDataTest, EveryLevelBuildsAllItsRecordsAndAGoalChain) {
    const int count = levels.countLevels();
    ASSERT_GE(count, 2);
    // The opening page is never flown and has no records.
    for (const std::string& line : readShape(levels.resourcePath(0)).lines) {
        // A keyword on a line of its own in the opening page would be a record.
        for (const char* k : kKeywords) EXPECT_NE(line, k);
    }
    std::set<std::string> kindsUsed;
    for (int n = 1; n < count; ++n) {
        SCOPED_TRACE(levels.resourcePath(n));
        const FileShape shape = readShape(levels.resourcePath(n));
        size_t records = 0, goals = 0;
        bool hasMusic = false;
        for (const std::string& line : shape.lines) {
            for (const char* k : kKeywords) {
                if (line != k) continue;
                ++records;
                kindsUsed.insert(k);
                if (line == "Music") hasMusic = true;
            }
            if (line == "Goal") ++goals;
        }
        YourShip* ship = levels.loadLevel(n, world);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(world.activeObjects().size() + world.passive().size(), records + 1);
        ASSERT_GT(goals, 0u);
        EXPECT_EQ(ship->isCurrent, 0);
        EXPECT_EQ(hasMusic, ship->currentLevelMusic() != nullptr);
        EXPECT_TRUE(hasMusic);

        // Exactly one object is current, and the chain from it reaches the ship after
        // every goal.
        Object* first = nullptr;
        for (const ObjectView& list : {world.activeObjects(), world.passive()}) {
            for (Object* o : list) {
                if (o->isCurrent != 0) {
                    EXPECT_EQ(first, nullptr);
                    first = o;
                }
            }
        }
        ASSERT_NE(first, nullptr);
        size_t links = 0;
        // links stops at goals + 1, so a loop in the chain ends the walk instead of hanging it.
        for (Object* o = first; o != ship && o != nullptr && links <= goals; o = o->next) ++links;
        EXPECT_EQ(links, goals);
    }
    // Between them, the shipped levels must use all seven record kinds.
    EXPECT_EQ(kindsUsed.size(), std::size(kKeywords));
}

TEST_F(ShippedDataTest, LevelMusicStartsWithARest) {
    const int count = levels.countLevels();
    for (int n = 1; n < count; ++n) {
        SCOPED_TRACE(n);
        const fs::path path = levels.resourcePath(n);
        FILE* file = fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        char line[256];
        bool found = false;
        while (fgets(line, sizeof line, file) != nullptr) {
            // Only a line that is exactly "Music" and its line feed starts a record; fgets keeps
            // the line feed.
            if (std::string(line) != "Music\n") continue;
            int numbers[7] = {};
            // The seven numbers are the Music record's five header numbers and then its first
            // note's two, so numbers[5] is the first pitch.
            ASSERT_EQ(fscanf(file, "%d %d %d %d %d %d %d", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                             &numbers[4], &numbers[5], &numbers[6]),
                      7);
            EXPECT_EQ(numbers[5], 0);  // the first pitch
            found = true;
        }
        fclose(file);
        EXPECT_TRUE(found);
    }
}

}  // namespace
