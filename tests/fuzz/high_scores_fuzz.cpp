// Loads arbitrary bytes as the high-score file and shows the table.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "persist/high_score_table.h"
#include "render/text_box.h"
#include "tests/fuzz/fuzz_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the platform is built and registered once for the whole run.
    static FuzzPlatform quiet;
    static const std::string path = "/tmp/zarvik-fuzz-high-scores";
    // Each input becomes the whole file; an input is skipped if the file cannot be opened.
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    fwrite(data, 1, size, out);
    fclose(out);
    // Reads the table from that file, builds and frees its text box, and asks qualifies with the
    // input's size as a score.
    HighScoreTable table(path);
    std::unique_ptr<TextBox> box(table.makeTableBox());
    (void)table.qualifies(size);
    return 0;
}
