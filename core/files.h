// Where the running program lies, and whether a file is there to be read: what the game
// needs of the file system to find its data, its manual and its soundfont.
#pragma once

#include <string>

// The folder of the running program, worked out once; empty when it cannot be told.
const std::string& programFolder();

// A regular file that this program may read (a folder of that name is not one).
bool isReadableFile(const std::string& path);
