// The ten best results, a three-letter name and a score each, kept in an 80-byte file
// in the user's data folder and shown as a table.
#pragma once

#include <cstdint>
#include <string>

class TextBox;

struct HighScoreEntry {
    char name[4];  // three characters, a blank for a missing letter, then 0
    uint32_t score;
};

constexpr int kHighScoreEntries = 10;
constexpr int kHighScoreFileBytes = 80;

class HighScoreTable {
public:
    HighScoreTable();
    // Uses the file at path instead of the one in the user's data folder.
    explicit HighScoreTable(std::string path);
    ~HighScoreTable();

    void load();
    // Returns true when the file was written in full.
    bool save() const;
    bool qualifies(uint32_t score) const;
    void insert(const char* name, uint32_t score);
    TextBox* makeTableBox() const;

    const HighScoreEntry& entry(int i) const { return entries[i]; }
    const std::string& filePath() const { return path; }

private:
    void setDefaults();

    HighScoreEntry entries[kHighScoreEntries];
    std::string path;
};

// "<data folder>/com.Quellen.Zarvik/Zarvik High Scores", the folder created when missing;
// empty when no data folder can be found.
std::string defaultHighScorePath();
