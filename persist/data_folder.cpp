// Where the files the game writes for the player live, worked out once for all of them.
#include "persist/data_folder.h"

#include <cstdlib>

#include "persist/safe_file.h"

namespace {

constexpr char kFolderName[] = "com.Quellen.Zarvik";

}  // namespace

std::string gameDataFolder() {
    std::string base;
    const char* dataHome = getenv("XDG_DATA_HOME");
    // A relative data folder is not a valid setting and is passed over.
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] == 0) return std::string();
        base = std::string(home) + "/.local/share";
    }
    return base + "/" + kFolderName;
}

std::string gameDataPath(const std::string& name) {
    const std::string folder = gameDataFolder();
    if (folder.empty() || name.empty()) return std::string();
    const std::string path = folder + "/" + name;
    // Folder names are bytes, often UTF-8: a player whose home folder has an accented
    // letter in it keeps their files all the same. Too long a path creates nothing.
    if (path.size() > kMaxDataPathLength) return std::string();
    if (!makeFolders(path.substr(0, path.rfind('/')))) return std::string();
    return path;
}
