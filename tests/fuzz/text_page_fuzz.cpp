// Feeds arbitrary bytes to the text-page reader, as the about page and as a level page,
// and to the whole level loader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "level/level_set.h"
#include "tests/fuzz/fuzz_platform.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzPlatform quiet;
    static std::string folder = [] {
        char pattern[] = "/tmp/zarvik-fuzz-XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("ZARVIK_DATA_DIR", made.c_str(), 1);
        return made;
    }();
    for (const char* name : {"/about.txt", "/level1.txt"}) {
        FILE* out = fopen((folder + name).c_str(), "wb");
        if (out == nullptr) return 0;
        fwrite(data, 1, size, out);
        fclose(out);
    }
    LevelSet levels;
    World world;
    levels.showTextPage(-2, world);
    levels.showTextPage(1, world);
    levels.loadLevel(1, world);
    return 0;
}
