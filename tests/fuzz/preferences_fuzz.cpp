// Reads arbitrary bytes as the preferences file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "persist/preferences.h"
#include "tests/fuzz/fuzz_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzPlatform quiet;
    static const std::string path = "/tmp/zarvik-fuzz-preferences";
    // The comma expression runs setPreferencesPath on the first input only, because a static local
    // is set up once; every later input reuses that one file.
    static bool pointed = (setPreferencesPath(path), true);
    (void)pointed;
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    fwrite(data, 1, size, out);
    fclose(out);
    // Each key is read back from the bytes just written.
    for (const char* key : {"Music", "Sound", "HighDetail", "LastLevel", "Invert", "Ghosts"}) (void)readPreference(key);
    readControlPreferences();
    return 0;
}
