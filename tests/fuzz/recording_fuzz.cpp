// Reads arbitrary bytes as a recording. Whatever the reader takes must be a sane flight
// that writes back in no more bytes and reads again to the very same flight.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persist/recording.h"

namespace {

bool sameEvent(const RecordedEvent& a, const RecordedEvent& b) {
    return a.kind == b.kind && a.axis == b.axis && memcmp(&a.angle, &b.angle, sizeof a.angle) == 0 &&
           a.value == b.value;
}

bool sameFlight(const Recording& a, const Recording& b) {
    if (a.level != b.level || a.levelHash != b.levelHash || a.seed != b.seed || a.startClock != b.startClock ||
        a.classicTiming != b.classicTiming || a.startScore != b.startScore || a.startLives != b.startLives ||
        a.outcome != b.outcome || memcmp(&a.levelTime, &b.levelTime, sizeof a.levelTime) != 0 ||
        a.points != b.points || a.ticks.size() != b.ticks.size()) {
        return false;
    }
    for (size_t i = 0; i < a.ticks.size(); ++i) {
        const RecordedTick& x = a.ticks[i];
        const RecordedTick& y = b.ticks[i];
        if (x.clock != y.clock || x.keys != y.keys || x.check != y.check || x.events.size() != y.events.size()) {
            return false;
        }
        for (size_t k = 0; k < x.events.size(); ++k) {
            if (!sameEvent(x.events[k], y.events[k])) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recording recording;
    std::string error;
    if (!decodeRecording(data, size, recording, error)) {
        // A refusal always says why, on one line.
        if (error.empty() || error.find('\n') != std::string::npos) abort();
        return 0;
    }
    if (!recordingProblem(recording).empty()) abort();
    const std::vector<uint8_t> again = encodeRecording(recording);
    if (again.empty() || again.size() > size) abort();
    Recording back;
    if (!decodeRecording(again, back, error)) abort();
    if (!sameFlight(recording, back)) abort();
    return 0;
}
