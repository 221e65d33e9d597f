// Finds and reads the game's data files: counts the level files, builds a level into
// the World, and shows the text page at the head of a level, about or controls file.
#pragma once

#include <cstdio>
#include <string>

class World;
class YourShip;
class Object;
class WayGate;

// Page numbers of the two fixed pages; every other number is a level file.
constexpr int kAboutPage = -2;
constexpr int kControlsPage = -1;

class LevelSet {
public:
    int countLevels() const;
    // Builds level index into world and returns its new ship; null when the file cannot
    // be opened, and then world is left as it was.
    YourShip* loadLevel(int index, World& world) const;
    // The next record of an open level file as a new object, or null at the end of the
    // records. goal tells whether the record was marked as a course goal. lastGate is the
    // newest gate of this load (null before the first): the gate keys that follow it
    // control it, and each way gate read becomes it.
    Object* readLevelRecord(FILE* file, YourShip& ship, bool& goal, WayGate*& lastGate) const;
    // The path of page or level n; empty when the resource folder is unknown.
    std::string resourcePath(int n) const;
    // Replaces the World's contents with page n; does nothing when it cannot be read.
    void showTextPage(int n, World& world) const;
};

// The folder holding the game's data: $ZARVIK_DATA_DIR when set, else resources/ beside
// the executable, else the installed share/games/zarvik or share/zarvik folder.
std::string resourceFolder();
// A page line as the game shows it: every version mark in it replaced by the version.
std::string fillPageLine(const std::string& line);
