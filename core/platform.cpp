/*
 * Keeps the one installed Platform, a quiet one until another is set, and the quiet one's
 * monotonic microsecond clock.
 */
#include "core/platform.h"

#include <chrono>

uint64_t QuietPlatform::nowMicroseconds() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

QuietPlatform quietPlatform;
Platform* installed = &quietPlatform;

}  // namespace

Platform& platform() { return *installed; }

// Null puts the quiet one back.
void setPlatform(Platform* p) { installed = p != nullptr ? p : &quietPlatform; }
