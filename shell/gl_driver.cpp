#include "shell/gl_driver.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Mesa's driver and the GL dispatch libraries that load it.
bool isGlLibrary(const char* name) {
    for (const char* part : {"_dri.so", "/libGL.so", "/libGLX", "/libglapi.so"}) {
        if (std::strstr(name, part) != nullptr) return true;
    }
    return false;
}

}  // namespace

void keepGlDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const char* name = info->dlpi_name;
            if (name != nullptr && isGlLibrary(name)) {
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            }
            return 0;
        },
        &drivers);
    // Opening a loaded library again with RTLD_NODELETE marks it never to be unloaded;
    // the extra reference is kept on purpose.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepGlDriverLoaded() {}
#endif
