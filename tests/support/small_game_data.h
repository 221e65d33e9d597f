// A data folder of the smallest game: its pages and a level or two, each a one-line page
// and nothing more, for tests of the menus and the pages.
#pragma once

#include <fstream>
#include <string>

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

// The about and keys pages, the opening page (level 0) and levels 1 ("FIRST") and, with
// two levels, 2 ("SECOND"), into an existing folder.
inline void writeSmallGameData(const std::string& folder, int levels) {
    writeText(folder + "/about.txt", "1 5\nABOUT\n");
    writeText(folder + "/keys.txt", "1 4\nKEYS\n");
    writeText(folder + "/level0.txt", "1 5\nINTRO\n");
    writeText(folder + "/level1.txt", "1 5\nFIRST\n");
    if (levels >= 2) writeText(folder + "/level2.txt", "1 6\nSECOND\n");
}
