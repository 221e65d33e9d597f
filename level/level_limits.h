// What a level or page file may ask of the game. The game refuses anything beyond these
// and the level checker reports it, from these same numbers, so a file that checks clean
// is a file the game reads in full.
#pragma once

#include <cstddef>

constexpr int kMaxTextRows = 1000;
constexpr int kMaxTextWidth = 1000;
constexpr long kMaxPageCells = 100000;
constexpr int kMaxMusicCount = 4096;
constexpr int kMaxStars = 100000;
constexpr int kMaxGateSides = 1024;

// A keyword, Goal or comment line is read into a buffer of this many bytes: the line, its
// line feed and the terminating NUL.
constexpr int kRecordLineBufferSize = 128;
// The longest keyword, Goal or comment line, not counting its line feed. A longer line is
// read in pieces: its first kMaxRecordLineLength characters as one line (the next one is
// taken for its line feed and lost), the rest as the next line.
constexpr size_t kMaxRecordLineLength = kRecordLineBufferSize - 2;

// Whether the header of a file (its text rows and width) can be used. A page needs a width
// of at least 1; a level may have no page at all, with 0 rows and width 0, and its records
// then follow the header directly.
constexpr bool isUsableTextHeader(long rows, long width, bool pageNeeded) {
    if (rows < 0 || rows > kMaxTextRows || width < 0 || width > kMaxTextWidth) return false;
    if (width == 0) return rows == 0 && !pageNeeded;
    return rows * width <= kMaxPageCells;
}
