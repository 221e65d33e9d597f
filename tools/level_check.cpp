// Checks level and page files as the game reads them and prints every problem with its
// file name and line number. Exit status 1 when any file has an error.
//
//   level_check resources/level*.txt
//   level_check --page resources/about.txt resources/keys.txt
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "level/level_checker.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--page] FILE...\n", argv[0]);
        return 2;
    }
    constexpr std::streamsize kLargestFile = 4 << 20;
    bool page = false;
    bool failed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0) {
            page = true;
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::printf("%s:0: error: cannot be opened\n", argv[i]);
            failed = true;
            continue;
        }
        std::string bytes(static_cast<size_t>(kLargestFile) + 1, '\0');
        in.read(bytes.data(), kLargestFile + 1);
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (static_cast<std::streamsize>(bytes.size()) > kLargestFile) {
            std::printf("%s:0: error: larger than 4 MiB, not a level file\n", argv[i]);
            failed = true;
            continue;
        }
        // A level file's name tells: level0.txt is the opening page, but its records are
        // still read by nobody, so it is checked as a page.
        const std::string name = argv[i];
        const bool isPage = page || name.ends_with("level0.txt");
        const auto problems = checkLevelText(bytes, isPage);
        std::fputs(formatProblems(name, problems).c_str(), stdout);
        for (const auto& p : problems) failed = failed || p.error;
    }
    return failed ? 1 : 0;
}
