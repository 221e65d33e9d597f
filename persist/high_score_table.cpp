// The ten best results of the game and the 80-byte file that keeps them between runs.
// The file is replaced whole through a temporary file beside it, so a crash or a full
// disk in the middle of a save leaves the previous table readable.
#include "persist/high_score_table.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "persist/data_folder.h"
#include "persist/safe_file.h"
#include "render/text_box.h"

namespace {

constexpr char kDefaultName[] = "Q_L";
constexpr uint32_t kDefaultScore = 10000;
constexpr int kEntryBytes = 8;
constexpr int kNameBytes = 3;

// The table screen: a two-line heading, then one line of fifteen cells per entry.
constexpr char kTableHeading[] = "  HIGH SCORES  ---------------";
constexpr int kTableCharsPerLine = 15;
constexpr uint32_t kShownScoreModulus = 10000000;  // seven digits on screen

constexpr char kFileName[] = "Zarvik High Scores";

}  // namespace

std::string defaultHighScorePath() { return gameDataPath(kFileName); }

HighScoreTable::HighScoreTable() : HighScoreTable(defaultHighScorePath()) {}

HighScoreTable::HighScoreTable(std::string filePath) : path(std::move(filePath)) {
    setDefaults();
    load();
}

HighScoreTable::~HighScoreTable() { save(); }

void HighScoreTable::setDefaults() {
    for (HighScoreEntry& e : entries) {
        memcpy(e.name, kDefaultName, sizeof e.name);
        e.score = kDefaultScore;
    }
}

void HighScoreTable::load() {
    if (path.empty()) return;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    unsigned char bytes[kHighScoreFileBytes];
    const size_t got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);

    // An entry cut by the end of a short file keeps its whole default, so a score is
    // never made of a few bytes from the file and a few of the default.
    const int whole = int(got) / kEntryBytes;
    for (int i = 0; i < whole; ++i) {
        const unsigned char* b = bytes + i * kEntryBytes;
        memcpy(entries[i].name, b, sizeof entries[i].name);
        entries[i].score = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | uint32_t(b[7]);
    }
    for (HighScoreEntry& e : entries) {
        for (int k = 0; k < kNameBytes; ++k) {
            if (e.name[k] == 0) e.name[k] = ' ';
        }
        e.name[kNameBytes] = 0;
    }
}

bool HighScoreTable::save() const {
    if (path.empty()) return false;
    unsigned char bytes[kHighScoreFileBytes];
    for (int i = 0; i < kHighScoreEntries; ++i) {
        unsigned char* b = bytes + i * kEntryBytes;
        memcpy(b, entries[i].name, sizeof entries[i].name);
        const uint32_t s = entries[i].score;
        b[4] = uint8_t(s >> 24);
        b[5] = uint8_t(s >> 16);
        b[6] = uint8_t(s >> 8);
        b[7] = uint8_t(s);
    }

    // The real file is only ever replaced by a complete new one.
    return replaceFile(path, bytes, sizeof bytes);
}

bool HighScoreTable::qualifies(uint32_t score) const {
    for (const HighScoreEntry& e : entries) {
        if (e.score < score) return true;
    }
    return false;
}

void HighScoreTable::insert(const char* name, uint32_t score) {
    for (int i = 0; i < kHighScoreEntries; ++i) {
        if (entries[i].score >= score) continue;
        for (int j = kHighScoreEntries - 1; j > i; --j) entries[j] = entries[j - 1];
        bool ended = name == nullptr;
        for (int k = 0; k < kNameBytes; ++k) {
            if (!ended && name[k] == 0) ended = true;
            entries[i].name[k] = ended ? ' ' : name[k];
        }
        entries[i].name[kNameBytes] = 0;
        entries[i].score = score;
        break;
    }
    save();
}

TextBox* HighScoreTable::makeTableBox() const {
    std::string text = kTableHeading;
    for (const HighScoreEntry& e : entries) {
        char line[kTableCharsPerLine + 1];
        snprintf(line, sizeof line, "%07u     %c%c%c", unsigned(e.score % kShownScoreModulus), e.name[0], e.name[1],
                 e.name[2]);
        text += line;
    }
    return new TextBox(text.c_str(), kTableCharsPerLine, Vec3(-0.5f, 0.9f, 0), Vec3(0.5f, -0.9f, 0), kLabelLifetimeSeconds, 1,
                       0);
}
