// Flies shipped levels without a window, the way a careful player would: the real ship
// in the game's own World, steered only by turning, the thrust and brake keys, shots
// and mines. Reports for every level whether it was finished, in how many seconds, and
// how many ships were lost on the way.
//
//   autopilot [--trace] [LEVEL...]     (no level: every level of the resource folder)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "level/level_set.h"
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

}  // namespace

int main(int argc, char** argv) {
    PilotPlatform hands;
    setPlatform(&hands);
    LevelSet levels;
    std::vector<int> wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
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
    bool allClean = true;
    std::printf("level  finished  level time  bonus limit  ships lost\n");
    for (int index : wanted) {
        const Flight f = fly(levels, index, hands);
        // The time bonus counts against the number of the level that follows.
        const int limit = (index + 1) * 10 + 30;
        std::printf("%5d  %8s  %8d s  %9d s  %10d\n", index, f.finished ? "yes" : "NO", f.levelSeconds, limit,
                    f.shipsLost);
        allClean = allClean && f.finished && f.shipsLost == 0;
    }
    setPlatform(nullptr);
    return allClean ? 0 : 1;
}
