#include "core/version.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The package, the metainfo and the about page show the project's version as it is:
// three numbers, as Debian and the release list compare them.
TEST(GameVersion, IsThreeNumbers) {
    EXPECT_TRUE(std::regex_match(kGameVersion, std::regex("(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)")))
        << kGameVersion;
}

}  // namespace
