// The game's folder in the player's data folder: the high scores, the level records and
// the best runs all live in it, so a player who wants to keep or clear them finds them
// in one place.
#pragma once

#include <cstddef>
#include <string>

// Paths the game keeps must fit in this many characters.
constexpr size_t kMaxDataPathLength = 1023;

// "<data folder>/com.Quellen.Zarvik": the data folder is $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. Nothing is created; empty when neither is known.
std::string gameDataFolder();
// The path of name inside the game's folder; name may hold folders of its own ("Best
// Runs/level3.zrun"), and every folder on the way to the file is created. Empty when there
// is no data folder, the path is longer than kMaxDataPathLength or a folder cannot be made.
std::string gameDataPath(const std::string& name);
