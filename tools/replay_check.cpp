// Proves recorded flights: replays each file headless through the game's own frame step,
// against the level files of the data folder, and says what the flight came to (the
// level, finished or lost, the level time and the points) or where the replay went
// otherwise than the recording. A player can attach a recording to a bug report, and
// a test can prove a run with it.
//
//   replay_check FILE...
//
// Exits with 0 when every file replays exactly as recorded, 1 when any is refused or
// goes otherwise, 2 when no file is named.
#include <cstdio>
#include <string>

#include "core/replay.h"
#include "persist/level_records.h"
#include "persist/recording.h"

namespace {

constexpr int kExitProven = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// One line for the file; true when it replays exactly as recorded.
bool check(const char* path) {
    Recording flight;
    std::string error;
    switch (readRecordingFile(path, flight, error)) {
        case RecordingFileRead::Missing:
            std::printf("%s: no such file\n", path);
            return false;
        case RecordingFileRead::Refused:
            std::printf("%s: refused: %s\n", path, error.c_str());
            return false;
        case RecordingFileRead::Read:
            break;
    }
    const ReplayReport report = replayRecording(flight);
    const std::string level = "level " + std::to_string(flight.level);
    switch (report.status) {
        case ReplayStatus::Proven: {
            std::string said = describeFlight(report.outcome, report.levelTime, report.points);
            if (report.outcome != FlightOutcome::Unfinished) said += " (" + levelTimeText(report.levelTime) + ")";
            std::printf("%s: %s %s, %zu ticks\n", path, level.c_str(), said.c_str(), report.ticksReplayed);
            return true;
        }
        case ReplayStatus::Refused:
            std::printf("%s: refused: %s\n", path, report.message.c_str());
            return false;
        default:
            std::printf("%s: %s diverged at tick %zu: %s\n", path, level.c_str(), report.divergedTick,
                        report.message.c_str());
            return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replay_check FILE...\n");
        return kExitUsage;
    }
    bool allProven = true;
    for (int i = 1; i < argc; ++i) allProven = check(argv[i]) && allProven;
    return allProven ? kExitProven : kExitFault;
}
