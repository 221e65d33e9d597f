#include "shell/manual.h"

#include <limits.h>

#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/platform.h"

namespace {

const char kBuildTreeManual[] = "/doc/zarvik.html";
const char kInstalledManual[] = "/../share/doc/zarvik/zarvik.html";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string findManual(const std::string& folder) {
    if (folder.empty()) return {};
    for (const char* place : {kBuildTreeManual, kInstalledManual}) {
        const std::string path = folder + place;
        if (!isReadableFile(path)) continue;
        // The browser shows the address: one without "bin/.." in it.
        char resolved[PATH_MAX];
        // If realpath fails, the unresolved path is returned as it is.
        return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
    }
    return {};
}

std::string fileAddress(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (unsigned char c : path) {
        if (isUnreserved(c) || c == '/') {
            address += char(c);
        } else {
            address += '%';
            // The high nibble comes first, then the low one, so a blank (0x20) becomes %20.
            address += kHex[c >> 4];
            address += kHex[c & 0x0F];
        }
    }
    return address;
}

bool openManual(const std::string& folder) {
    const std::string manual = findManual(folder);
    if (manual.empty()) {
        printf("No manual in %s%s or %s%s\n", folder.c_str(), kBuildTreeManual, folder.c_str(), kInstalledManual);
        return false;
    }
    platform().openUrl(fileAddress(manual).c_str());
    return true;
}
