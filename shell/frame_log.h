// For measuring the game's pace: the moment every frame was shown, kept while the game
// runs and written out when it ends, one line a frame, in microseconds of the monotonic
// clock (the clock SDL's performance counter reads). ZARVIK_FRAME_LOG=<file> asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameLog {
public:
    explicit FrameLog(std::string path) : path_(std::move(path)) {}

    // Called as each frame has gone to the screen. Nothing touches the disk until write:
    // a frame is never kept waiting for the file.
    void record(uint64_t microseconds) { shown.push_back(microseconds); }
    // Replaces the file with every frame recorded so far; false, and the old file
    // untouched, when it cannot be written.
    bool write() const;

    const std::string& path() const { return path_; }
    size_t frames() const { return shown.size(); }

private:
    std::string path_;
    std::vector<uint64_t> shown;
};
