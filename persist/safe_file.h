// Writing the game's small files so that a crash or a full disk in the middle of a
// write leaves the previous file whole: the new content goes to "<path>.tmp" beside it,
// is flushed to the disk, and only then takes the real file's name.
#pragma once

#include <cstddef>
#include <string>

// Creates every missing folder along path, as "mkdir -p" does; true when path is a folder.
bool makeFolders(const std::string& path);
// Replaces the file at path with size bytes; false, and the old file untouched, when any
// step fails.
bool replaceFile(const std::string& path, const void* bytes, size_t size);
