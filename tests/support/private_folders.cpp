// Every test run keeps its high-score table and preferences in a folder of its own, so
// no test ever reads or overwrites the player's real files, whatever it constructs.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/zarvik_test_home_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

private:
    std::string folder;
};

// Registered before main runs; gtest owns and deletes the environment.
const auto* const kPrivateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace
