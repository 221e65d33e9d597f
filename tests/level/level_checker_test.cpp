#include "level/level_checker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A level with a two-line page, a gate as its goal and nothing wrong.
const std::string kGoodHead = "2 10\nHELLO\nTHERE\n";
const std::string kGoodGate = "Goal\nWayGate\n0 0 10 0 0 0 1 8\n";

struct CheckCase {
    const char* name;
    std::string text;
    // 0 stands for a fault of the whole file rather than of one line, as in the case with no Goal.
    int line;  // where the first error must be reported
    const char* message;  // a piece of its message
};

const CheckCase kBroken[] = {
    {"unknown keyword", kGoodHead + kGoodGate + "Wayagte\n0 0 0\n", 7, "unknown keyword \"Wayagte\""},
    {"carriage return", kGoodHead + "Goal\nWayGate\r\n0 0 10 0 0 0 1 8\n", 5, "carriage return"},
    {"trailing blanks", kGoodHead + "Goal\nWayGate  \n0 0 10 0 0 0 1 8\n", 5, "trailing blanks after the keyword"},
    {"indented after a comment", kGoodHead + "# gate\n  WayGate\n0 0 10 0 0 0 1 8\n", 5, "indented keyword"},
    {"key before gate", kGoodHead + "GateKey\n0 0 5 1 2 1\n" + kGoodGate, 4, "GateKey before any WayGate"},
    {"unreadable number", kGoodHead + "Goal\nWayGate\n0 0 ten 0 0 0 1 8\n", 6, "\"ten\" is not a number"},
    {"int given as a fraction", kGoodHead + "Goal\nWayGate\n0 0 10 0 0 0 1 8.5\n", 6, "\"8.5\" is not a number"},
    {"odd music count", kGoodHead + kGoodGate + "Music\n1 3 0 0 0\n0 1 60\n", 7, "must be even"},
    {"short music count", kGoodHead + kGoodGate + "Music\n1 0 0 0 0\n", 7, "must be even, at least 2"},
    {"music runs out", kGoodHead + kGoodGate + "Music\n1 4 0 0 0\n0 1 60\n", 7, "ends before the Music record's 4"},
    {"long text line", "2 4\nHELLO\nTHE\n" + kGoodGate, 2, "longer than the width 4"},
    {"short text block", "3 10\nHELLO\n", 3, "the text block has 1 lines but the header promises 3"},
    {"bad header", "two 10\nHELLO\n", 1, "two whole numbers"},
    {"absurd header", "5000000 10\nHELLO\n", 1, "text rows must be"},
    {"no goal", kGoodHead + "WayGate\n0 0 10 0 0 0 1 8\n", 0, "no Goal at all"},
    {"last line without line feed", kGoodHead + kGoodGate + "Mine", 7, "no line feed"},
    {"gate without sides", kGoodHead + "Goal\nWayGate\n0 0 10 0 0 0 1 0\n", 6, "needs 1 to 1024 sides"},
    {"gate with too many sides", kGoodHead + "Goal\nWayGate\n0 0 10 0 0 0 1 1025\n", 6, "needs 1 to 1024 sides"},
    {"too many stars", kGoodHead + kGoodGate + "Stars\n0 0 0 2000000\n", 8, "0 to 100000 stars"},
    {"blank line instead of a keyword", kGoodHead + "# gates\n\n" + kGoodGate, 5, "blank line"},
};

// Covers what must pass: a comment before a record, a Music record whose four note numbers run
// over two lines, and an indented keyword after a line of numbers.
TEST(LevelChecker, GoodLevelIsClean) {
    const std::string level = kGoodHead + "# the first gate\n" + kGoodGate +
                              "Music\n1 4 1 0 0\n0 30\n60 30\n  Mine\n0 0 3\nStars\n0 0 0 100\n";
    const auto problems = checkLevelText(level, false);
    EXPECT_TRUE(problems.empty()) << formatProblems("good", problems);
}

// The first problem flagged as an error is the one checked, so warnings reported before it do not
// count.
TEST(LevelChecker, EachBrokenFileNamesItsLineAndFault) {
    for (const CheckCase& c : kBroken) {
        const auto problems = checkLevelText(c.text, false);
        ASSERT_FALSE(problems.empty()) << c.name;
        const LevelProblem* first = nullptr;
        for (const auto& p : problems) {
            if (p.error && first == nullptr) first = &p;
        }
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->line, c.line) << c.name << ": " << first->message;
        EXPECT_NE(first->message.find(c.message), std::string::npos) << c.name << ": " << first->message;
    }
}

// A lowercase keyword is an error on its own line, and a second problem on the next line says its
// numbers are never read.
TEST(LevelChecker, ReportsWhatTheGameNeverReads) {
    const auto problems = checkLevelText(kGoodHead + "Goal\nwaygate\n0 0 10 0 0 0 1 8\n", false);
    ASSERT_EQ(problems.size(), 2u) << formatProblems("x", problems);
    EXPECT_NE(problems[1].message.find("never read"), std::string::npos);
    EXPECT_EQ(problems[1].line, 6);
    // formatProblems begins each problem with the file name, the line and "error:", as in
    // "level9.txt:5: error: ".
    EXPECT_EQ(formatProblems("level9.txt", {problems[0]}).rfind("level9.txt:5: error: ", 0), 0u);
}

// Sides of 0 or below are flagged on the number line, yet the checker reads on; 1025 sides also
// makes it report that the game stops reading there.
TEST(LevelChecker, AGateWithoutSidesIsFlaggedButTheLevelReadsOn) {
    struct Case {
        const char* tail;
        bool readsOn;
    };
    const Case cases[] = {{"0", true}, {"-3", true}, {"1025", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const auto problems =
            checkLevelText(kGoodHead + "Goal\nWayGate\n0 0 10 0 0 0 1 " + c.tail + "\nMine\n0 0 3\n", false);
        ASSERT_FALSE(problems.empty());
        EXPECT_TRUE(problems[0].error);
        EXPECT_EQ(problems[0].line, 6);
        bool stops = false;
        for (const auto& p : problems) stops = stops || p.message.find("stops reading") != std::string::npos;
        EXPECT_EQ(stops, !c.readsOn) << formatProblems("x", problems);
    }
}

TEST(LevelChecker, MusicOfAnUnknownInstrumentIsAWarning) {
    struct Case {
        int instrument;
        bool warned;
    };
    // The table pins the edges: 0 warns, 1 and 128 pass, 129 warns, 250 to 638 pass, 639 warns,
    // and a negative number warns.
    const Case cases[] = {{0, true}, {1, false}, {128, false}, {129, true}, {250, false}, {511, false},
                          {512, false}, {638, false}, {639, true}, {-5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        const auto problems =
            checkLevelText(kGoodHead + kGoodGate + "Music\n" + std::to_string(c.instrument) + " 2 0 0 0\n0 1\n", false);
        // An accepted instrument leaves the level with no problem at all, and an unknown one gives
        // exactly one.
        ASSERT_EQ(problems.size(), c.warned ? 1u : 0u) << formatProblems("x", problems);
        if (c.warned) {
            EXPECT_FALSE(problems[0].error);
            // The line of the number, below the keyword.
            EXPECT_EQ(problems[0].line, 8);
            EXPECT_NE(problems[0].message.find("plays as a piano"), std::string::npos);
        }
    }
}

// With true the text is checked as a page alone, so a page with no Goal is clean; the same text
// checked as a level is not.
TEST(LevelChecker, PagesNeedNoRecords) {
    EXPECT_TRUE(checkLevelText("1 5\nHI\n", true).empty());
    EXPECT_FALSE(checkLevelText("1 5\nHI\n", false).empty());
}

}  // namespace
