/*
 * Creates folders one path step at a time, and replaces a file by writing "<path>.tmp", flushing
 * and syncing it, renaming it over the target, then syncing the folder; any failure up to and
 * including the rename deletes the temporary.
 */
#include "persist/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Flushes the folder's record of a rename, so the new name survives a crash as well.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name uses the current folder; "/x" uses the root, since substr(0, 0) would be empty.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starting at 1 skips a leading slash: "/a/b" tries "/a", then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replaceFile(const std::string& path, const void* bytes, size_t size) {
    if (path.empty()) return false;
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(bytes, 1, size, file) == size;
    // Each step still runs after an earlier failure, so the file is always closed.
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = fclose(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}
