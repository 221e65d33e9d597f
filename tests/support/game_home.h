// A folder of the game's own for a test's life: its data (high scores, records, best
// runs) and its preferences go there, and it is removed with all it holds afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/scoped_env.h"

class GameHome {
public:
    explicit GameHome(const std::string& name) : folder_(made(name)) {}
    ~GameHome() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    const std::string& folder() const { return folder_; }

private:
    static std::string made(const std::string& name) {
        std::string pattern = "/tmp/" + name + "_XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }

    std::string folder_;
    ScopedEnv data_{"XDG_DATA_HOME", folder_.c_str()};
    ScopedEnv config_{"XDG_CONFIG_HOME", folder_.c_str()};
};
