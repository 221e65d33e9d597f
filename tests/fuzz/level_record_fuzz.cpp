// Feeds arbitrary bytes to the level reader as if they were a level file's records.
#include <cstdint>
#include <cstdio>

#include "level/level_set.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "tests/fuzz/fuzz_platform.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzPlatform quiet;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    LevelSet levels;
    YourShip ship;
    World world;
    bool goal = false;
    WayGate* lastGate = nullptr;
    // Bounded like a real level: the reader must end by itself long before this.
    for (int records = 0; records < 100000; ++records) {
        Object* object = levels.readLevelRecord(file, ship, goal, lastGate);
        if (object == nullptr) break;
        world.add(object);
    }
    fclose(file);
    return 0;
}
