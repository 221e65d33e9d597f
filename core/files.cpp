/*
 * Finds the running program's folder once, from the /proc/self/exe link, and caches it. It also
 * checks that a path names a regular file this process may read.
 */
#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string findProgramFolder() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    // readlink does not end the text with a null character. A result that fills the whole buffer
    // may have been cut short, so it counts as unknown.
    if (length <= 0 || size_t(length) >= sizeof exe) return {};
    const std::string path(exe, size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // "/usr/bin/game" gives "/usr/bin", while "/game" gives "/" rather than an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

const std::string& programFolder() {
    // The program does not move while it runs.
    static const std::string folder = findProgramFolder();
    return folder;
}

bool isReadableFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}
