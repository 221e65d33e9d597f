// Reads arbitrary bytes as the records file, from memory and through the file. Whatever is
// taken must be sane records, one per level in order, that write back and read again the
// same without a problem.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persist/level_identity.h"
#include "persist/level_records.h"

namespace {

bool sameRecords(const std::vector<LevelRecord>& a, const std::vector<LevelRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].level != b[i].level || a[i].levelHash != b[i].levelHash || a[i].bestPoints != b[i].bestPoints ||
            memcmp(&a[i].bestTime, &b[i].bestTime, sizeof a[i].bestTime) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedLevelRecords decoded = decodeLevelRecords(data, size);
    if (decoded.problems.size() > kMaxRecordProblemLines + 1) abort();
    for (size_t i = 0; i < decoded.records.size(); ++i) {
        const LevelRecord& r = decoded.records[i];
        if (!isTimedLevel(r.level) || !std::isfinite(r.bestTime) || r.bestTime < 0) abort();
        if (i > 0 && decoded.records[i - 1].level >= r.level) abort();
    }
    const std::vector<uint8_t> again = encodeLevelRecords(decoded.records);
    const DecodedLevelRecords back = decodeLevelRecords(again.data(), again.size());
    if (!back.problems.empty() || !sameRecords(back.records, decoded.records)) abort();

    // The game reads the same bytes through its file to the same records.
    static const std::string path = "/tmp/zarvik-fuzz-level-records";
    // A new file each time: truncating one that holds data makes some file systems wait
    // for the disk, and the fuzzer would spend its time there.
    unlink(path.c_str());
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    fwrite(data, 1, size, out);
    fclose(out);
    const LevelRecords records(path);
    if (!sameRecords(records.records(), decoded.records)) abort();
    for (const LevelRecord& r : decoded.records) {
        if (records.recordOf(r.level, r.levelHash) != records.anyRecordOf(r.level)) abort();
        (void)bestTimeText(&r);
        (void)splitText(r.bestTime - 1.0);
    }
    return 0;
}
