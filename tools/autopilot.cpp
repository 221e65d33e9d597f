// Flies shipped levels without a window, the way a careful player would: the real ship
// in the game's own World, steered only by turning, the thrust and brake keys, shots
// and mines. Reports for every level whether it was finished, in how many seconds, and
// how many ships were lost on the way.
//
//   autopilot [--trace] [LEVEL...]     (no level: every level of the resource folder)
//   autopilot --record FOLDER [LEVEL...]
//
// With --record the pilot flies through the game itself, as a player does, at 60 frames
// a second, and every flight's recording is left in FOLDER as levelN.zrun.
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/game_context.h"
#include "core/time_trial.h"
#include "level/level_set.h"
#include "persist/recording.h"
#include "persist/safe_file.h"
#include "tools/pilot.h"
#include "world/random_numbers.h"

namespace {

using namespace pilot;

bool trace = false;

struct Flight {
    bool finished = false;
    double seconds = 0.0;
    int levelSeconds = 0;
    int shipsLost = 0;
};

Flight fly(const LevelSet& levels, int index, PilotPlatform& hands) {
    Flight result;
    World world;
    for (int attempt = 0; attempt < 4; ++attempt) {
        seedGameRandom(1234 + attempt);
        YourShip* ship = levels.loadLevel(index, world);
        if (ship == nullptr) return result;
        Pilot pilot(world, *ship, hands);
        double t = 0.0;
        while (t < kGiveUpSeconds) {
            pilot.decide();
            // The same steps the frame step takes for a tick of 1/30 s.
            playTick(world);
            if (trace && int(t * 30) % 15 == 0) {
                const Vec3 p = ship->position(), v = ship->currentVelocity();
                std::printf("  t=%5.1f pos=(%6.2f %6.2f %6.2f) v=(%5.2f %5.2f %5.2f) energy=%5.1f objects=%zu\n", t,
                            p.x, p.y, p.z, v.x, v.y, v.z, ship->currentEnergy(), world.activeObjects().size());
            }
            t += kTick;
            hands.micros = uint64_t((result.seconds + t) * 1e6);
            if (ship->isInPlay() == 0) break;
            if (ship->hasFinished() == 1) {
                result.finished = true;
                result.seconds += t;
                result.levelSeconds = ship->levelSeconds();
                return result;
            }
        }
        result.seconds += t;
        ++result.shipsLost;
        if (t >= kGiveUpSeconds) break;
    }
    return result;
}

constexpr uint64_t kFrameMicros = 16667;

// Flies the level through the game, with the flight recorded, and leaves its recording in
// folder. Only the ship's first life is flown: a lost ship ends the flight.
Flight flyRecorded(int index, PilotPlatform& hands, const std::string& folder) {
    Flight result;
    GameContext game;
    initGameContext(game);
    game.level = index;
    game.lastTick = hands.micros;
    const uint64_t start = hands.micros;
    if (!flyThroughTheGame(game, hands, kFrameMicros, [](GameContext&) {})) return result;
    result.seconds = double(hands.micros - start) / 1e6;
    Recording flight;
    std::string error;
    if (readRecordingFile(lastRunPath(), flight, error) != RecordingFileRead::Read) {
        std::printf("autopilot: the flight of level %d left no recording %s\n", index, error.c_str());
        return result;
    }
    result.finished = flight.outcome == FlightOutcome::Finished;
    result.levelSeconds = int(flight.levelTime);
    result.shipsLost = flight.outcome == FlightOutcome::Lost ? 1 : 0;
    const std::string path = folder + "/level" + std::to_string(index) + ".zrun";
    if (!writeRecordingFile(path, flight, error)) std::printf("autopilot: %s: %s\n", path.c_str(), error.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    PilotPlatform hands;
    setPlatform(&hands);
    LevelSet levels;
    std::vector<int> wanted;
    std::string recordFolder;
    std::string ownData;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
        } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            recordFolder = argv[++i];
        } else {
            wanted.push_back(std::atoi(argv[i]));
        }
    }
    if (wanted.empty()) {
        for (int i = 1; i < levels.countLevels(); ++i) wanted.push_back(i);
    }
    if (wanted.empty()) {
        std::printf("autopilot: no levels found in %s\n", resourceFolder().c_str());
        return 1;
    }
    if (!recordFolder.empty()) {
        if (!makeFolders(recordFolder)) {
            std::printf("autopilot: cannot make %s\n", recordFolder.c_str());
            return 1;
        }
        // The game keeps its records and runs in a folder of the pilot's own, never the player's.
        char pattern[] = "/tmp/zarvik_autopilot_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return 1;
        ownData = pattern;
        setenv("XDG_DATA_HOME", pattern, 1);
        setenv("XDG_CONFIG_HOME", pattern, 1);
        hands.micros = 1000000;
    }
    bool allClean = true;
    std::printf("level  finished  level time  bonus limit  ships lost\n");
    for (int index : wanted) {
        const Flight f = recordFolder.empty() ? fly(levels, index, hands) : flyRecorded(index, hands, recordFolder);
        // The time bonus counts against the number of the level that follows.
        const int limit = (index + 1) * 10 + 30;
        std::printf("%5d  %8s  %8d s  %9d s  %10d\n", index, f.finished ? "yes" : "NO", f.levelSeconds, limit,
                    f.shipsLost);
        allClean = allClean && f.finished && f.shipsLost == 0;
    }
    setPlatform(nullptr);
    if (!ownData.empty()) std::filesystem::remove_all(ownData);
    return allClean ? 0 : 1;
}
