// Finds the game's data files and reads them: the level files with their keyword records,
// and the text block at the head of every level, about and controls file, which becomes a
// centred page in front of a turning starfield.
#include "level/level_set.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/files.h"
#include "core/version.h"
#include "level/level_limits.h"
#include "objects/gate_key.h"
#include "objects/homing_mine.h"
#include "objects/mine.h"
#include "objects/stars.h"
#include "objects/turret.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "render/text_box.h"
#include "sound/music.h"
#include "world/world.h"

namespace {

// Longest resource folder the game accepts, as a 1024-byte path buffer would hold it.
constexpr size_t kMaxFolderLength = 1023;

constexpr double kTurretRadius = 0.25;
constexpr double kPageLifetimeSeconds = 3600.0;
constexpr int kPageStarCount = 6000;
constexpr double kPageSpinRate = 1.0;
constexpr int kPromptCharsPerLine = 18;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openForReading(const std::string& path) {
    if (path.empty()) return nullptr;
    return File(fopen(path.c_str(), "r"));
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct TextHeader {
    int rows = 0;
    int width = 0;
};

// Reads the two numbers at the head of a file. The line feed of the pattern also skips
// every blank after them: blank lines and the first text line's leading blanks. Bounds
// on the numbers keep any file from making the game read or allocate without limit.
bool readTextHeader(FILE* file, TextHeader& header, bool pageNeeded) {
    int rows = 0;
    int width = 0;
    if (fscanf(file, "%d %d\n", &rows, &width) != 2) return false;
    if (!isUsableTextHeader(rows, width, pageNeeded)) return false;
    header.rows = rows;
    header.width = width;
    return true;
}

// Reads one line of the text block, at most width + 1 characters with its line feed, so
// a longer line is split and counts as more than one. False at the end of the file.
bool readTextLine(FILE* file, std::vector<char>& line, int width) {
    line.assign(size_t(width) + 2, '\0');
    return fgets(line.data(), width + 2, file) != nullptr;
}

// Reads one record line and drops its last character, the line feed. A line that runs
// into the end of the file without one is not used, and neither is anything after a read
// error. A carriage return stays part of the line.
bool readRecordLine(FILE* file, char (&line)[kRecordLineBufferSize]) {
    const bool got = fgets(line, kRecordLineBufferSize, file) != nullptr;
    if (!got || feof(file) || ferror(file)) return false;
    const size_t length = strlen(line);
    // A NUL byte at the start of a line leaves nothing to drop.
    if (length > 0) line[length - 1] = '\0';
    return true;
}

// The formatted reader accepts "nan" and "inf"; a record made of them is as broken as
// one whose numbers are missing.
bool allFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The loop parameter of level music: loopHigh's low 16 bits above loopLow's.
int32_t loopParameter(int loopHigh, int loopLow) {
    const uint32_t high = uint32_t(loopHigh) & 0xFFFFu;
    const uint32_t low = uint32_t(loopLow) & 0xFFFFu;
    return int32_t((high << 16) | low);
}

Music* readMusic(FILE* file) {
    int instrument = 0, count = 0, mode = 0, loopHigh = 0, loopLow = 0;
    if (fscanf(file, "%d %d %d %d %d", &instrument, &count, &mode, &loopHigh, &loopLow) != 5) return nullptr;
    // The notes are (pitch, duration) pairs; an odd, empty or absurd count is refused
    // before a single note is read or stored.
    if (count < 2 || count % 2 != 0 || count > kMaxMusicCount) return nullptr;
    std::vector<int> notes(size_t(count), 0);
    for (int i = 0; i < count - 1; ++i) {
        if (fscanf(file, "%d", &notes[size_t(i)]) != 1) return nullptr;
    }
    // Only the last note is followed by the blank skip of the other records.
    if (fscanf(file, "%d\n", &notes[size_t(count) - 1]) != 1) return nullptr;
    return new Music(notes.data(), count, mode, loopParameter(loopHigh, loopLow), instrument, 0);
}

}  // namespace

namespace {

// The data beside the program: the build tree keeps a link to it there, an installed game
// finds it in share/zarvik. Worked out once; the program and its data do not move.
std::string folderBesideProgram() {
    const std::string& program = programFolder();
    if (program.empty()) {
        printf("Error with: GetProcessBundleLocation\n");
        return {};
    }
    const std::string beside = program + "/resources";
    if (isDirectory(beside)) return beside;
    // Debian's package keeps the program in games/ and its data in share/games.
    const std::string games = program + "/../share/games/zarvik";
    if (isDirectory(games)) return games;
    return program + "/../share/zarvik";
}

}  // namespace

std::string resourceFolder() {
    const char* dataDir = getenv("ZARVIK_DATA_DIR");
    if (dataDir != nullptr && dataDir[0] != '\0') return dataDir;
    static const std::string beside = folderBesideProgram();
    return beside;
}

std::string fillPageLine(const std::string& line) {
    const std::string mark = kVersionMark;
    std::string filled;
    size_t from = 0;
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, from)) {
        filled.append(line, from, at - from);
        filled += kGameVersion;
        from = at + mark.size();
    }
    filled.append(line, from);
    return filled;
}

std::string LevelSet::resourcePath(int n) const {
    const std::string folder = resourceFolder();
    // Folder names are bytes, often UTF-8 on a desktop: a player whose home folder has an
    // accented letter in it still finds the levels.
    if (folder.empty() || folder.size() > kMaxFolderLength) return {};
    if (n == kAboutPage) return folder + "/about.txt";
    if (n == kControlsPage) return folder + "/keys.txt";
    char name[32];
    snprintf(name, sizeof name, "level%d.txt", n);
    return folder + "/" + name;
}

int LevelSet::countLevels() const {
    // Files above a missing one are never looked at.
    for (int n = 0;; ++n) {
        if (!openForReading(resourcePath(n))) return n;
    }
}

YourShip* LevelSet::loadLevel(int index, World& world) const {
    File file = openForReading(resourcePath(index));
    if (!file) return nullptr;
    auto* ship = new YourShip();
    world.clear();
    world.add(ship);
    // A gate key controls the newest gate above it in its own file, never one of an
    // earlier load.
    WayGate* lastGate = nullptr;

    // A broken header gives no safe place to start reading records: the level then has
    // none, and its ship is the whole course.
    Object* previousGoal = nullptr;
    // A level with no page (0 rows) goes straight on to its records.
    TextHeader header;
    if (readTextHeader(file.get(), header, false)) {
        std::vector<char> line;
        for (int row = 0; row < header.rows; ++row) {
            if (!readTextLine(file.get(), line, header.width)) break;
        }
        bool goal = false;
        while (Object* object = readLevelRecord(file.get(), *ship, goal, lastGate)) {
            if (goal) {
                if (previousGoal == nullptr) {
                    object->activate();
                } else {
                    previousGoal->setNext(object);
                }
                previousGoal = object;
            }
            world.add(object);
        }
    }
    // The course ends at the ship; with no goal at all the level is finished as soon as
    // it is flown.
    if (previousGoal != nullptr) {
        previousGoal->setNext(ship);
    } else {
        ship->activate();
    }
    return ship;
}

Object* LevelSet::readLevelRecord(FILE* file, YourShip& ship, bool& goal, WayGate*& lastGate) const {
    goal = false;
    char line[kRecordLineBufferSize];
    for (;;) {
        if (!readRecordLine(file, line)) return nullptr;
        if (strcmp(line, "Goal") == 0) {
            goal = true;
            continue;
        }
        if (line[0] == '#') continue;

        if (strcmp(line, "GateKey") == 0) {
            float x = 0, y = 0, z = 0, size = 0, duration = 0;
            int locks = 0;
            if (fscanf(file, "%f %f %f %f %f %d\n", &x, &y, &z, &size, &duration, &locks) != 6) return nullptr;
            if (!allFinite({x, y, z, size, duration})) return nullptr;
            // A key above every gate of its file has nothing to hold: it is left out, and
            // so is its Goal mark.
            if (lastGate == nullptr) {
                goal = false;
                continue;
            }
            return new GateKey(x, y, z, size, lastGate, duration, locks);
        }
        if (strcmp(line, "HomingMine") == 0) {
            float x = 0, y = 0, z = 0;
            if (fscanf(file, "%f %f %f\n", &x, &y, &z) != 3 || !allFinite({x, y, z})) return nullptr;
            return new HomingMine(x, y, z, &ship);
        }
        if (strcmp(line, "Mine") == 0) {
            float x = 0, y = 0, z = 0;
            if (fscanf(file, "%f %f %f\n", &x, &y, &z) != 3 || !allFinite({x, y, z})) return nullptr;
            return new Mine(Vec3(x, y, z), kLevelMineFuseSeconds);
        }
        if (strcmp(line, "Music") == 0) {
            Music* music = readMusic(file);
            if (music == nullptr) return nullptr;
            ship.setLevelMusic(music);
            return music;
        }
        if (strcmp(line, "Stars") == 0) {
            float x = 0, y = 0, z = 0;
            int count = 0;
            if (fscanf(file, "%f %f %f %d\n", &x, &y, &z, &count) != 4 || !allFinite({x, y, z})) return nullptr;
            if (count < 0 || count > kMaxStars) return nullptr;
            return new Stars(x, y, z, count);
        }
        if (strcmp(line, "Turret") == 0) {
            float x = 0, y = 0, z = 0, interval = 0, power = 0, range = 0;
            int shooter = 0;
            if (fscanf(file, "%f %f %f %f %f %d %f\n", &x, &y, &z, &interval, &power, &shooter, &range) != 7) {
                return nullptr;
            }
            if (!allFinite({x, y, z, interval, power, range})) return nullptr;
            return new Turret(x, y, z, &ship, shooter != 0 ? 1 : 0, kTurretRadius, interval, power, range);
        }
        if (strcmp(line, "WayGate") == 0) {
            float x = 0, y = 0, z = 0, rotX = 0, rotY = 0, rotZ = 0, radius = 0;
            int sides = 0;
            if (fscanf(file, "%f %f %f %f %f %f %f %d\n", &x, &y, &z, &rotX, &rotY, &rotZ, &radius, &sides) != 8) {
                return nullptr;
            }
            if (!allFinite({x, y, z, rotX, rotY, rotZ, radius})) return nullptr;
            // The gate itself draws fewer than one side as one; a ring of more sides than
            // any screen could show would only stall the drawing.
            if (sides > kMaxGateSides) return nullptr;
            auto* gate = new WayGate(x, y, z, rotX, rotY, rotZ, radius, sides);
            lastGate = gate;
            return gate;
        }
        // An unknown or misspelt line ends the records, like the end of the file.
        return nullptr;
    }
}

void LevelSet::showTextPage(int n, World& world) const {
    File file = openForReading(resourcePath(n));
    if (!file) return;
    // The opening, about and controls pages are nothing but their text; a level may have
    // none, and its page is then only the prompt.
    TextHeader header;
    if (!readTextHeader(file.get(), header, n <= 0)) return;

    // Each line is centred into its row; rows without a line stay blank.
    const int width = header.width;
    std::string grid(size_t(header.rows) * size_t(width), ' ');
    std::vector<char> line;
    for (int row = 0; row < header.rows; ++row) {
        if (!readTextLine(file.get(), line, width)) break;
        const int length = int(strlen(line.data()));
        if (length == 0) continue;
        // The last character is taken to be the line feed.
        const std::string shown = fillPageLine(std::string(line.data(), size_t(length - 1)));
        const int used = int(shown.size());
        const int column = width / 2 - used / 2;
        memcpy(&grid[size_t(row) * size_t(width) + size_t(column)], shown.data(), size_t(used));
    }
    file.reset();

    // A level without a page has no block to place (and no width to place it by).
    const bool hasText = header.rows > 0;
    Vec3 topLeft(-0.5f, hasText ? float(double(header.rows) / double(width)) : 0.0f, 0);
    Vec3 bottomRight(0.5f, 0, 0);
    world.clear();
    auto* stars = new Stars(kPageStarCount);
    stars->spin(kPageSpinRate);
    world.add(stars);
    // The opening, about and controls pages take the whole width; the controls stand
    // centred, the others rise from the middle of the screen.
    if (n <= 0) {
        topLeft.x = -0.9f;
        bottomRight.x = 0.9f;
        if (n == kControlsPage) {
            topLeft.y = float(topLeft.y * 1.8);
        } else {
            topLeft.y = 0;
        }
    }
    const int scrolling = (n == 0 || n == kAboutPage) ? 1 : 0;
    if (hasText) world.add(new TextBox(grid.c_str(), width, topLeft, bottomRight, kPageLifetimeSeconds, 1, scrolling));
    if (n > 0) {
        world.add(new TextBox("  CLICK TO BEGIN  ", kPromptCharsPerLine, Vec3(-0.5f, -0.6f, 0), Vec3(0.5f, 0, 0),
                              kPageLifetimeSeconds, 1, 0));
    }
}
