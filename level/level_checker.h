// Reads a level file the way the game does and lists every problem a level author
// should know about, each with its line number.
#pragma once

#include <string>
#include <vector>

struct LevelProblem {
    int line;  // 1-based; 0 for the file as a whole
    bool error;  // false: a warning the game survives, but probably not what was meant
    std::string message;
};

// Checks the bytes of one level (or page) file. Pages (about, controls) have no records;
// pass isPage to skip the record checks.
std::vector<LevelProblem> checkLevelText(const std::string& bytes, bool isPage);

// "name:line: error: message" lines, one per problem.
std::string formatProblems(const std::string& name, const std::vector<LevelProblem>& problems);
