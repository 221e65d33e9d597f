// What tells one flown level from another in the time trial's files: the level file's
// number and a hash of its bytes, so a record or a best run made on a level file that has
// since changed is told apart from one made on the file the player flies now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Level 0 is the opening page and is never flown; no set of levels comes near the last.
constexpr int32_t kFirstTimedLevel = 1;
constexpr int32_t kLastTimedLevel = 9999;
// A level file is a few kilobytes; the hash reads no further than this.
constexpr size_t kMaxHashedLevelBytes = 8 * 1024 * 1024;

inline bool isTimedLevel(int32_t level) { return level >= kFirstTimedLevel && level <= kLastTimedLevel; }

// The 64-bit FNV-1a hash of size bytes.
uint64_t levelFileHash(const void* bytes, size_t size);
// The hash of the whole file at path; false, and hash untouched, when the file cannot be
// read or is longer than maxBytes.
bool hashLevelFile(const std::string& path, uint64_t& hash, size_t maxBytes = kMaxHashedLevelBytes);
